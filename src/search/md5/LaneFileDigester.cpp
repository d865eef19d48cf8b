#include "search/md5/LaneFileDigester.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A multiple of the block size; large enough that a read costs little beside its hashing.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kBlockBytes = 64;

struct TLane
{
    int Fd = -1;
    void* Tag = nullptr;
    size_t Begin = 0; // unhashed bytes are [Begin, End) of the lane's chunk
    size_t End = 0;
    quint64 Total = 0;

    bool Busy() const { return Fd >= 0; }
    size_t Buffered() const { return End - Begin; }
};

ssize_t ReadSome(int fd, void* buffer, size_t bytes)
{
    ssize_t got;
    do {
        got = ::read(fd, buffer, bytes);
    } while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

TLaneFileDigester::TLaneFileDigester(TMd5Kernel kernel)
    // Left uninitialized: a lane's pages are touched only once a file runs in it.
    : fLanes(kernel), fBuffers(new char[static_cast<size_t>(fLanes.Lanes()) * kChunkBytes])
{
}

void TLaneFileDigester::Run(const TNext& next, const TDone& done, const TStopped& stopped)
{
    const auto laneCount = static_cast<size_t>(fLanes.Lanes());
    std::array<TLane, kMaxMd5Lanes> lanes{};
    bool more = true;

    auto chunk = [this](size_t lane) {
        return reinterpret_cast<quint8*>(fBuffers.get() + lane * kChunkBytes);
    };
    auto end = [&](TLane& lane, bool ok, const quint8* digest) {
        ::close(lane.Fd);
        done(lane.Tag, ok, ok ? digest : nullptr);
        lane = TLane{};
    };
    auto take = [&](size_t index) {
        TLaneFileDigester::TJob job;
        while (more && next(job)) {
            // A file that could not be opened is answered at once, not left without a result.
            if (job.Fd < 0) {
                done(job.Tag, false, nullptr);
                continue;
            }
            lanes[index] = TLane{job.Fd, job.Tag, 0, 0, 0};
            fLanes.Reset(static_cast<int>(index));
            return;
        }
        more = false;
    };
    // Reads until the lane holds a whole block or its file has ended; an ended file makes
    // room for the next one.
    auto fill = [&](size_t index) {
        TLane& lane = lanes[index];
        quint8* buffer = chunk(index);
        while (lane.Busy() && lane.Buffered() < kBlockBytes) {
            const size_t kept = lane.Buffered();
            std::memmove(buffer, buffer + lane.Begin, kept);
            lane.Begin = 0;
            lane.End = kept;
            const ssize_t got = ReadSome(lane.Fd, buffer + kept, kChunkBytes - kept);
            if (got < 0) {
                end(lane, false, nullptr);
                take(index);
            } else if (got == 0) {
                quint8 digest[16];
                fLanes.Finish(static_cast<int>(index), buffer, kept, lane.Total, digest);
                end(lane, true, digest);
                take(index);
            } else {
                lane.End += static_cast<size_t>(got);
                lane.Total += static_cast<quint64>(got);
            }
        }
    };

    for (size_t i = 0; i < laneCount; ++i)
        take(i);
    for (;;) {
        if (stopped && stopped()) {
            for (size_t i = 0; i < laneCount; ++i) {
                if (lanes[i].Busy())
                    end(lanes[i], false, nullptr);
            }
            return;
        }
        for (size_t i = 0; i < laneCount; ++i)
            fill(i);
        // Every lane in one call advances by the same number of blocks: the fewest any holds.
        quint32 mask = 0;
        size_t blocks = kChunkBytes / kBlockBytes;
        const quint8* data[kMaxMd5Lanes] = {};
        for (size_t i = 0; i < laneCount; ++i) {
            const TLane& lane = lanes[i];
            if (!lane.Busy() || lane.Buffered() < kBlockBytes)
                continue;
            mask |= 1u << i;
            blocks = std::min(blocks, lane.Buffered() / kBlockBytes);
            data[i] = chunk(i) + lane.Begin;
        }
        if (mask == 0)
            return;
        fLanes.Update(data, blocks, mask);
        for (size_t i = 0; i < laneCount; ++i) {
            if ((mask >> i) & 1u)
                lanes[i].Begin += blocks * kBlockBytes;
        }
    }
}
