// Eight lanes in the 32-bit elements of a ymm register. Built with -mavx2.
// The fixed-count loops are unrolled by pragma: left as loops, GCC keeps the vectors in stack
// arrays, which halved the speed.
#include "search/md5/Md5Kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>
#include <utility>

namespace md5 {
namespace {

using TVec = __m256i;

// Row i (lane i's eight words) in, word w of every lane out.
inline void Transpose8(TVec r[8])
{
    TVec t[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    TVec u[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
// u[4 * g + j], half h: rows 4g..4g+3 of word 4h + j.
#pragma GCC unroll 16
    for (int j = 0; j < 4; ++j) {
        r[j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x20);
        r[4 + j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x31);
    }
}

template <int Bits> inline TVec Rol(TVec x)
{
    return _mm256_or_si256(_mm256_slli_epi32(x, Bits), _mm256_srli_epi32(x, 32 - Bits));
}

template <int Step> inline TVec Round(TVec b, TVec c, TVec d)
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

template <int Step> inline void Avx2Step(TVec v[4], const TVec m[16])
{
    TVec& a = v[Reg(Step, 0)];
    const TVec b = v[Reg(Step, 1)];
    const TVec f = Round<Step>(b, v[Reg(Step, 2)], v[Reg(Step, 3)]);
    const TVec k = _mm256_set1_epi32(static_cast<int>(kSine[Step]));
    a = _mm256_add_epi32(_mm256_add_epi32(a, _mm256_add_epi32(m[Word(Step)], k)), f);
    a = _mm256_add_epi32(b, Rol<Shift(Step)>(a));
}

template <int... Steps>
inline void Avx2Block(TVec v[4], const TVec m[16], std::integer_sequence<int, Steps...>)
{
    (Avx2Step<Steps>(v, m), ...);
}

} // namespace

void BlocksAvx2(quint32* state, const quint8* const data[], size_t blocks, quint32 mask)
{
    const quint8* rows[8];
    size_t step[8];
    alignas(32) int keepBits[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        const bool busy = (mask >> i) & 1u;
        rows[i] = busy ? data[i] : kIdleBlock;
        step[i] = busy ? 64 : 0;
        keepBits[i] = busy ? -1 : 0;
    }
    const TVec keep = _mm256_load_si256(reinterpret_cast<const TVec*>(keepBits));
    TVec s[4];
    TVec old[4];
#pragma GCC unroll 16
    for (int r = 0; r < 4; ++r) {
        old[r] = _mm256_load_si256(reinterpret_cast<const TVec*>(state + r * kMaxMd5Lanes));
        s[r] = old[r];
    }
    for (size_t n = 0; n < blocks; ++n) {
        TVec m[16];
#pragma GCC unroll 16
        for (int i = 0; i < 8; ++i) {
            m[i] = _mm256_loadu_si256(reinterpret_cast<const TVec*>(rows[i]));
            m[8 + i] = _mm256_loadu_si256(reinterpret_cast<const TVec*>(rows[i] + 32));
            rows[i] += step[i];
        }
        Transpose8(m);
        Transpose8(m + 8);
        TVec v[4] = {s[0], s[1], s[2], s[3]};
        Avx2Block(v, m, std::make_integer_sequence<int, 64>());
#pragma GCC unroll 16
        for (int r = 0; r < 4; ++r)
            s[r] = _mm256_add_epi32(s[r], v[r]);
    }
#pragma GCC unroll 16
    for (int r = 0; r < 4; ++r) {
        _mm256_store_si256(reinterpret_cast<TVec*>(state + r * kMaxMd5Lanes),
                           _mm256_blendv_epi8(old[r], s[r], keep));
    }
}

} // namespace md5

#endif
