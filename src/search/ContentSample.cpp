#include "ContentSample.h"

#include <cstring>
#include <QtEndian>

namespace {

constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull; // odd, so each step can be undone
constexpr quint64 kFinish = 0xD6E8FEB86659FD93ull;
constexpr size_t kLanes = 4;
constexpr size_t kRound = kLanes * sizeof(quint64);

// One word into one lane. For a given lane the step is a one-to-one map of the word and for a
// given word of the lane, so a difference once in a lane stays there.
quint64 Step(quint64 lane, quint64 word)
{
    lane = (lane ^ word) * kMultiplier;
    return lane ^ (lane >> 29);
}

quint64 Finish(quint64 value)
{
    value ^= value >> 32;
    value *= kFinish;
    value ^= value >> 29;
    value *= kFinish;
    return value ^ (value >> 32);
}

} // namespace

quint32 ContentSample(const char* data, size_t size)
{
    // Four lanes side by side: the multiplications of one round do not wait on each other.
    quint64 lanes[kLanes] = {size, ~size, size * kMultiplier, 0x243F6A8885A308D3ull};
    size_t at = 0;
    for (; at + kRound <= size; at += kRound) {
        for (size_t k = 0; k < kLanes; ++k)
            lanes[k] = Step(lanes[k], qFromLittleEndian<quint64>(data + at + k * 8));
    }
    char tail[kRound] = {};
    if (size > at)
        std::memcpy(tail, data + at, size - at);
    for (size_t k = 0; k < kLanes; ++k)
        lanes[k] = Step(lanes[k], qFromLittleEndian<quint64>(tail + k * 8));
    const quint64 value = Finish(lanes[0] ^ Finish(lanes[1] ^ Finish(lanes[2] ^ Finish(lanes[3]))));
    return static_cast<quint32>(value ^ (value >> 32));
}
