// Sixteen lanes in the 32-bit elements of a zmm register. Built with -mavx512f.
// The fixed-count loops are unrolled by pragma: left as loops, GCC keeps the vectors in stack
// arrays, which halved the speed.
#include "search/md5/Md5Kernels.h"

#if defined(__x86_64__)

#include "search/md5/Md5LanesSimd.h"

#include <immintrin.h>

namespace md5 {
namespace {

struct TAvx512
{
    using TVec = __m512i;
    using TKeep = __mmask16;
    static constexpr size_t kLanes = 16;

    static TVec Add(TVec x, TVec y) { return _mm512_add_epi32(x, y); }
    static TVec Splat(quint32 word) { return _mm512_set1_epi32(static_cast<int>(word)); }
    template <int Bits> static TVec Rol(TVec x) { return _mm512_rol_epi32(x, Bits); }

    // The round functions as truth tables of (b, c, d) for the ternary-logic instruction.
    template <int Step> static TVec Round(TVec b, TVec c, TVec d)
    {
        if constexpr (Step < 16)
            return _mm512_ternarylogic_epi32(b, c, d, 0xca); // (b & c) | (~b & d)
        else if constexpr (Step < 32)
            return _mm512_ternarylogic_epi32(b, c, d, 0xe4); // (b & d) | (c & ~d)
        else if constexpr (Step < 48)
            return _mm512_ternarylogic_epi32(b, c, d, 0x96); // b ^ c ^ d
        else
            return _mm512_ternarylogic_epi32(b, c, d, 0x39); // c ^ (b | ~d)
    }

    static TVec Load(const quint32* words) { return _mm512_load_si512(words); }
    static void Store(quint32* words, TVec x) { _mm512_store_si512(words, x); }
    static TKeep KeepLanes(quint32 mask) { return static_cast<TKeep>(mask); }
    static TVec Blend(TVec old, TVec updated, TKeep keep)
    {
        return _mm512_mask_mov_epi32(old, keep, updated);
    }

    // Sixteen rows of sixteen words, transposed in registers: measured twice as fast as
    // gathering. Three stages: 32-bit and 64-bit interleaves within 128-bit quarters, then the
    // quarters themselves.
    static void LoadWords(const quint8* const rows[16], TVec m[16])
    {
        TVec t[16];
#pragma GCC unroll 16
        for (int i = 0; i < 16; i += 2) {
            const TVec r0 = _mm512_loadu_si512(rows[i]);
            const TVec r1 = _mm512_loadu_si512(rows[i + 1]);
            t[i] = _mm512_unpacklo_epi32(r0, r1);
            t[i + 1] = _mm512_unpackhi_epi32(r0, r1);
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
};

} // namespace

void BlocksAvx512(quint32* state, const quint8* const data[], size_t blocks, quint32 mask)
{
    SimdBlocks<TAvx512>(state, data, blocks, mask);
}

} // namespace md5

#endif
