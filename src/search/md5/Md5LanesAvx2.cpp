// Eight lanes in the 32-bit elements of a ymm register. Built with -mavx2.
// The fixed-count loops are unrolled by pragma: left as loops, GCC keeps the vectors in stack
// arrays, which halved the speed.
#include "search/md5/Md5Kernels.h"

#if defined(__x86_64__)

#include "search/md5/Md5LanesSimd.h"

#include <immintrin.h>

namespace md5 {
namespace {

struct TAvx2
{
    using TVec = __m256i;
    using TKeep = __m256i;
    static constexpr size_t kLanes = 8;

    static TVec Add(TVec x, TVec y) { return _mm256_add_epi32(x, y); }
    static TVec Splat(quint32 word) { return _mm256_set1_epi32(static_cast<int>(word)); }
    // No rotate instruction below AVX-512: two shifts.
    template <int Bits> static TVec Rol(TVec x)
    {
        return _mm256_or_si256(_mm256_slli_epi32(x, Bits), _mm256_srli_epi32(x, 32 - Bits));
    }

    template <int Step> static TVec Round(TVec b, TVec c, TVec d)
    {
        if constexpr (Step < 16) {
            return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
        } else if constexpr (Step < 32) {
            return _mm256_xor_si256(c, _mm256_and_si256(d, _mm256_xor_si256(b, c)));
        } else if constexpr (Step < 48) {
            return _mm256_xor_si256(_mm256_xor_si256(b, c), d);
        } else {
            const TVec notD = _mm256_xor_si256(d, _mm256_set1_epi32(-1));
            return _mm256_xor_si256(c, _mm256_or_si256(b, notD));
        }
    }

    static TVec Load(const quint32* words)
    {
        return _mm256_load_si256(reinterpret_cast<const TVec*>(words));
    }
    static void Store(quint32* words, TVec x)
    {
        _mm256_store_si256(reinterpret_cast<TVec*>(words), x);
    }
    // Lane i all ones when bit i is set.
    static TKeep KeepLanes(quint32 mask)
    {
        const TVec bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        const TVec lanes = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(mask)), bits);
        return _mm256_cmpeq_epi32(lanes, bits);
    }
    static TVec Blend(TVec old, TVec updated, TKeep keep)
    {
        return _mm256_blendv_epi8(old, updated, keep);
    }

    // Each lane's block is two rows of eight words; two 8 x 8 transposes in registers.
    static void LoadWords(const quint8* const rows[8], TVec m[16])
    {
#pragma GCC unroll 2
        for (int half = 0; half < 2; ++half) {
            TVec t[8];
#pragma GCC unroll 16
            for (int i = 0; i < 8; i += 2) {
                const TVec r0 = _mm256_loadu_si256(reinterpret_cast<const TVec*>(rows[i]) + half);
                const TVec r1 =
                    _mm256_loadu_si256(reinterpret_cast<const TVec*>(rows[i + 1]) + half);
                t[i] = _mm256_unpacklo_epi32(r0, r1);
                t[i + 1] = _mm256_unpackhi_epi32(r0, r1);
            }
            TVec u[8];
#pragma GCC unroll 16
            for (int i = 0; i < 8; i += 4) {
                u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
                u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
                u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
                u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
            }
            // u[4 * g + j], 128-bit half h: rows 4g..4g+3 of word 4h + j.
            TVec* words = m + 8 * half;
#pragma GCC unroll 16
            for (int j = 0; j < 4; ++j) {
                words[j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x20);
                words[4 + j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x31);
            }
        }
    }
};

} // namespace

void BlocksAvx2(quint32* state, const quint8* const data[], size_t blocks, quint32 mask)
{
    SimdBlocks<TAvx2>(state, data, blocks, mask);
}

} // namespace md5

#endif
