#include "PictureHash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSide = kPictureHashSide;
// Only the frequencies in the first few diagonals are needed: 64 after the mean reach the
// eleventh.
constexpr int kBands = 11;
// Below this spread of grey levels a picture is taken for one even colour: its frequencies are
// only the noise of its encoder, so its brightness stands for them.
constexpr float kFlatSpread = 0.25f;
// Brightness steps of an even picture, each one bit from the next.
constexpr int kFlatLevels = 96;

struct TCosines
{
    std::array<float, kBands * kSide> Table{};
    TCosines()
    {
        for (int u = 0; u < kBands; ++u) {
            for (int x = 0; x < kSide; ++x)
                Table[size_t(u * kSide + x)] = static_cast<float>(
                    std::cos(std::numbers::pi * (2 * x + 1) * u / (2.0 * kSide)));
        }
    }
};

// Level k of an even picture: the lowest k of the 64 bits set, past 64 the lowest k - 64 cleared
// again. A copy a grey level lighter or darker is then a bit away, while levels far apart
// differ in as many bits as steps, up to 32.
quint64 FlatHash(float mean)
{
    const int level = std::clamp(static_cast<int>(mean * kFlatLevels / 256), 0, kFlatLevels - 1);
    const quint64 all = ~quint64(0);
    if (level <= 64)
        return level == 64 ? all : (quint64(1) << level) - 1;
    return all << (level - 64);
}

} // namespace

quint64 PerceptualHash(const float* grey)
{
    double total = 0;
    for (int i = 0; i < kSide * kSide; ++i)
        total += grey[i];
    const double mean = total / (kSide * kSide);
    double squares = 0;
    for (int i = 0; i < kSide * kSide; ++i)
        squares += (grey[i] - mean) * (grey[i] - mean);
    if (std::sqrt(squares / (kSide * kSide)) < kFlatSpread)
        return FlatHash(static_cast<float>(mean));

    static const TCosines cosines;
    const float* cos = cosines.Table.data();
    // Rows first: each row's lowest frequencies, then those of the columns.
    std::array<float, kSide * kBands> rows{};
    for (int y = 0; y < kSide; ++y) {
        for (int u = 0; u < kBands; ++u) {
            float sum = 0;
            for (int x = 0; x < kSide; ++x)
                sum += grey[y * kSide + x] * cos[u * kSide + x];
            rows[size_t(y * kBands + u)] = sum;
        }
    }
    std::array<float, kBands * kBands> bands{};
    for (int v = 0; v < kBands; ++v) {
        for (int u = 0; u < kBands; ++u) {
            float sum = 0;
            for (int y = 0; y < kSide; ++y)
                sum += rows[size_t(y * kBands + u)] * cos[v * kSide + y];
            bands[size_t(v * kBands + u)] = sum;
        }
    }
    // Zigzag over the diagonals u + v = 1, 2, ..., alternating direction, skipping the mean.
    std::array<float, 64> low{};
    int taken = 0;
    for (int diagonal = 1; taken < 64; ++diagonal) {
        for (int k = 0; k <= diagonal && taken < 64; ++k) {
            const int u = diagonal % 2 == 0 ? k : diagonal - k;
            const int v = diagonal - u;
            low[size_t(taken++)] = bands[size_t(v * kBands + u)];
        }
    }
    std::array<float, 64> sorted = low;
    std::nth_element(sorted.begin(), sorted.begin() + 32, sorted.end());
    const float upper = sorted[32];
    const float lower = *std::max_element(sorted.begin(), sorted.begin() + 32);
    const float median = (upper + lower) / 2;
    quint64 hash = 0;
    for (int i = 0; i < 64; ++i) {
        if (low[size_t(i)] > median)
            hash |= quint64(1) << i;
    }
    return hash;
}
