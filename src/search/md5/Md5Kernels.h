#pragma once

// Shared by the MD5 kernels; not part of the interface.
#include "search/md5/Md5Lanes.h"

namespace md5 {

inline constexpr quint32 kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// floor(abs(sin(i + 1)) * 2^32), RFC 1321.
inline constexpr quint32 kSine[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u,
    0xfd469501u, 0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u,
    0xa679438eu, 0x49b40821u, 0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du,
    0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u, 0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu,
    0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au, 0xfffa3942u, 0x8771f681u, 0x6d9d6122u,
    0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u, 0x289b7ec6u, 0xeaa127fau,
    0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u, 0xf4292244u,
    0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu,
    0xeb86d391u};

inline constexpr int kShift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// consteval: nothing here may be emitted out of line by a file built for a wider processor.
consteval int Shift(int step)
{
    return kShift[(step / 16) * 4 + step % 4];
}

// Which message word step `step` adds.
consteval int Word(int step)
{
    switch (step / 16) {
    case 0:
        return step;
    case 1:
        return (5 * step + 1) % 16;
    case 2:
        return (3 * step + 5) % 16;
    default:
        return (7 * step) % 16;
    }
}

// Step i works on the register that step i - 1 left as "d"; the four rotate through an array.
consteval size_t Reg(int step, int role)
{
    return static_cast<size_t>((role - step % 4 + 4) % 4);
}

// state: a lane's A, B, C, D, `stride` words apart.
void BlocksScalar(quint32* state, size_t stride, const quint8* data, size_t blocks);

#if defined(__x86_64__)
// state: word-major, kMaxMd5Lanes words per state word. Lanes outside `mask` keep their state.
void BlocksAvx2(quint32* state, const quint8* const data[], size_t blocks, quint32 mask);
void BlocksAvx512(quint32* state, const quint8* const data[], size_t blocks, quint32 mask);
#endif

// Read by lanes outside the mask, whose results are thrown away.
alignas(64) inline constexpr quint8 kIdleBlock[64] = {};

} // namespace md5
