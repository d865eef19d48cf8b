// Sixteen lanes in the 32-bit elements of a zmm register. Built with -mavx512f.
// The fixed-count loops are unrolled by pragma: left as loops, GCC keeps the vectors in stack
// arrays, which halved the speed.
#include "search/md5/Md5Kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>
#include <utility>

namespace md5 {
namespace {

using TVec = __m512i;

// Lane i's block is row i; after the transpose, m[w] holds word w of every lane.
// Three stages: 32-bit and 64-bit interleaves within 128-bit quarters, then the quarters.
inline void Transpose(TVec m[16])
{
    TVec t[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_epi32(m[i], m[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32(m[i], m[i + 1]);
    }
    TVec u[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; i += 4) {
        u[i] = _mm512_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm512_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm512_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm512_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
// u[4 * g + j], quarter q: rows 4g..4g+3 of word 4q + j.
#pragma GCC unroll 16
    for (int j = 0; j < 4; ++j) {
        const TVec v0 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0x44);
        const TVec v1 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0xee);
        const TVec v2 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0x44);
        const TVec v3 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0xee);
        m[j] = _mm512_shuffle_i32x4(v0, v2, 0x88);
        m[4 + j] = _mm512_shuffle_i32x4(v0, v2, 0xdd);
        m[8 + j] = _mm512_shuffle_i32x4(v1, v3, 0x88);
        m[12 + j] = _mm512_shuffle_i32x4(v1, v3, 0xdd);
    }
}

// The round functions as truth tables of (b, c, d) for the ternary-logic instruction.
constexpr int RoundTable(int step)
{
    switch (step / 16) {
    case 0:
        return 0xca; // (b & c) | (~b & d)
    case 1:
        return 0xe4; // (b & d) | (c & ~d)
    case 2:
        return 0x96; // b ^ c ^ d
    default:
        return 0x39; // c ^ (b | ~d)
    }
}

template <int Step> inline void Avx512Step(TVec v[4], const TVec m[16])
{
    TVec& a = v[Reg(Step, 0)];
    const TVec b = v[Reg(Step, 1)];
    const TVec f = _mm512_ternarylogic_epi32(b, v[Reg(Step, 2)], v[Reg(Step, 3)], RoundTable(Step));
    const TVec k = _mm512_set1_epi32(static_cast<int>(kSine[Step]));
    a = _mm512_add_epi32(_mm512_add_epi32(a, _mm512_add_epi32(m[Word(Step)], k)), f);
    a = _mm512_add_epi32(b, _mm512_rol_epi32(a, Shift(Step)));
}

template <int... Steps>
inline void Avx512Block(TVec v[4], const TVec m[16], std::integer_sequence<int, Steps...>)
{
    (Avx512Step<Steps>(v, m), ...);
}

} // namespace

void BlocksAvx512(quint32* state, const quint8* const data[], size_t blocks, quint32 mask)
{
    const auto keep = static_cast<__mmask16>(mask);
    const quint8* rows[16];
    size_t step[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const bool busy = (mask >> i) & 1u;
        rows[i] = busy ? data[i] : kIdleBlock;
        step[i] = busy ? 64 : 0;
    }
    TVec s[4];
    TVec old[4];
#pragma GCC unroll 16
    for (int r = 0; r < 4; ++r) {
        old[r] = _mm512_load_si512(state + r * kMaxMd5Lanes);
        s[r] = old[r];
    }
    for (size_t n = 0; n < blocks; ++n) {
        TVec m[16];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            m[i] = _mm512_loadu_si512(rows[i]);
            rows[i] += step[i];
        }
        Transpose(m);
        TVec v[4] = {s[0], s[1], s[2], s[3]};
        Avx512Block(v, m, std::make_integer_sequence<int, 64>());
#pragma GCC unroll 16
        for (int r = 0; r < 4; ++r)
            s[r] = _mm512_add_epi32(s[r], v[r]);
    }
#pragma GCC unroll 16
    for (int r = 0; r < 4; ++r)
        _mm512_store_si512(state + r * kMaxMd5Lanes, _mm512_mask_mov_epi32(old[r], keep, s[r]));
}

} // namespace md5

#endif
