#pragma once

// The block loop and the 64 steps of the wide kernels, over an instruction set TOps:
//   TVec, TKeep, kLanes; Add(x, y), Rol<bits>(x), Round<step>(b, c, d), Splat(word);
//   Load(words), Store(words, x), KeepLanes(mask), Blend(old, updated, keep);
//   LoadWords(rows, m): word w of every lane's block into m[w].
// Only the kernel files include it, each with its own TOps in an unnamed namespace, so no
// function built for one processor can stand in for another's.
#include "search/md5/Md5Kernels.h"

#include <utility>

namespace md5 {

template <typename TOps, int Step>
inline void SimdStep(typename TOps::TVec v[4], const typename TOps::TVec m[16])
{
    using TVec = typename TOps::TVec;
    TVec& a = v[Reg(Step, 0)];
    const TVec b = v[Reg(Step, 1)];
    const TVec f = TOps::template Round<Step>(b, v[Reg(Step, 2)], v[Reg(Step, 3)]);
    const TVec k = TOps::Splat(kSine[Step]);
    a = TOps::Add(TOps::Add(a, TOps::Add(m[Word(Step)], k)), f);
    a = TOps::Add(b, TOps::template Rol<Shift(Step)>(a));
}

template <typename TOps, int... Steps>
inline void SimdBlock(typename TOps::TVec v[4], const typename TOps::TVec m[16],
                      std::integer_sequence<int, Steps...>)
{
    (SimdStep<TOps, Steps>(v, m), ...);
}

// Lanes outside `mask` read an idle block in place and keep their old state.
template <typename TOps>
inline void SimdBlocks(quint32* state, const quint8* const data[], size_t blocks, quint32 mask)
{
    using TVec = typename TOps::TVec;
    constexpr size_t kLanes = TOps::kLanes;
    const quint8* rows[kLanes];
    size_t advance[kLanes];
#pragma GCC unroll 16
    for (size_t i = 0; i < kLanes; ++i) {
        const bool busy = (mask >> i) & 1u;
        rows[i] = busy ? data[i] : kIdleBlock;
        advance[i] = busy ? 64 : 0;
    }
    const typename TOps::TKeep keep = TOps::KeepLanes(mask);
    TVec s[4];
    TVec old[4];
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) {
        old[r] = TOps::Load(state + r * kMaxMd5Lanes);
        s[r] = old[r];
    }
    for (size_t n = 0; n < blocks; ++n) {
        TVec m[16];
        TOps::LoadWords(rows, m);
#pragma GCC unroll 16
        for (size_t i = 0; i < kLanes; ++i)
            rows[i] += advance[i];
        TVec v[4] = {s[0], s[1], s[2], s[3]};
        SimdBlock<TOps>(v, m, std::make_integer_sequence<int, 64>());
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r)
            s[r] = TOps::Add(s[r], v[r]);
    }
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r)
        TOps::Store(state + r * kMaxMd5Lanes, TOps::Blend(old[r], s[r], keep));
}

} // namespace md5
