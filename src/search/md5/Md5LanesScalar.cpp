/*
 * Runs the MD5 compression on one message, with its four state words read and written `stride`
 * words apart so it can work on one lane of the word-major lane array. BlocksScalar copies the
 * state in, unfolds the 64 steps at compile time through ScalarBlock's fold over ScalarStep, and
 * adds each block's result back.
 */
#include "search/md5/Md5Kernels.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace md5 {
namespace {

template <int Step> inline void ScalarStep(std::array<quint32, 4>& v, const quint32* m)
{
    quint32& a = v[Reg(Step, 0)];
    const quint32 b = v[Reg(Step, 1)];
    const quint32 c = v[Reg(Step, 2)];
    const quint32 d = v[Reg(Step, 3)];
    quint32 f;
    if constexpr (Step < 16) {
        // Takes c where b has a one bit and d where it has a zero, one operation fewer than (b &
        // c) | (~b & d).
        f = d ^ (b & (c ^ d));
    } else if constexpr (Step < 32) {
        f = c ^ (d & (b ^ c));
    } else if constexpr (Step < 48) {
        f = b ^ c ^ d;
    } else {
        f = c ^ (b | ~d);
    }
    a = b + std::rotl(a + f + kSine[Step] + m[Word(Step)], Shift(Step));
}

template <int... Steps>
inline void ScalarBlock(std::array<quint32, 4>& v, const quint32* m,
                        std::integer_sequence<int, Steps...>)
{
    (ScalarStep<Steps>(v, m), ...);
}

} // namespace

void BlocksScalar(quint32* state, size_t stride, const quint8* data, size_t blocks)
{
    std::array<quint32, 4> s = {state[0], state[stride], state[2 * stride], state[3 * stride]};
    for (size_t i = 0; i < blocks; ++i, data += 64) {
        quint32 m[16];
        std::memcpy(m, data, sizeof m);
        // Block words are little-endian, so big-endian hosts swap each one after the copy.
        if constexpr (std::endian::native == std::endian::big) {
            for (quint32& w : m)
                w = __builtin_bswap32(w);
        }
        std::array<quint32, 4> v = s;
        ScalarBlock(v, m, std::make_integer_sequence<int, 64>());
        for (size_t r = 0; r < 4; ++r)
            s[r] += v[r];
    }
    for (size_t r = 0; r < 4; ++r)
        state[r * stride] = s[r];
}

} // namespace md5
