#include "search/md5/Md5Lanes.h"

#include "search/md5/Md5Kernels.h"

#include <bit>
#include <cstring>

bool Md5KernelSupported(TMd5Kernel kernel)
{
#if defined(__x86_64__)
    // Callers may ask from static initialisers, before libgcc has filled in its answers.
    __builtin_cpu_init();
#endif
    switch (kernel) {
    case TMd5Kernel::Scalar:
        return true;
#if defined(__x86_64__)
    // libgcc also checks that the system saves the wide registers (XGETBV).
    case TMd5Kernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case TMd5Kernel::Avx512:
        return __builtin_cpu_supports("avx512f");
#else
    case TMd5Kernel::Avx2:
    case TMd5Kernel::Avx512:
        return false;
#endif
    }
    return false;
}

TMd5Kernel BestMd5Kernel()
{
    for (TMd5Kernel kernel : {TMd5Kernel::Avx512, TMd5Kernel::Avx2}) {
        if (Md5KernelSupported(kernel))
            return kernel;
    }
    return TMd5Kernel::Scalar;
}

int Md5KernelLanes(TMd5Kernel kernel)
{
    switch (kernel) {
    case TMd5Kernel::Scalar:
        return 1;
    case TMd5Kernel::Avx2:
        return 8;
    case TMd5Kernel::Avx512:
        return 16;
    }
    return 1;
}

// A kernel this processor lacks falls back to the scalar one rather than fault.
TMd5Lanes::TMd5Lanes(TMd5Kernel kernel)
    : fKernel(Md5KernelSupported(kernel) ? kernel : TMd5Kernel::Scalar),
      fLanes(Md5KernelLanes(fKernel)), fState{}
{
    for (int lane = 0; lane < fLanes; ++lane)
        Reset(lane);
}

void TMd5Lanes::Reset(int lane)
{
    for (size_t word = 0; word < 4; ++word)
        fState[word * kMaxMd5Lanes + static_cast<size_t>(lane)] = md5::kInitialState[word];
}

void TMd5Lanes::Update(const quint8* const data[], size_t blocks, quint32 mask)
{
    mask &= (1u << fLanes) - 1u;
    if (blocks == 0 || mask == 0)
        return;
    // A wide kernel costs the same whatever lanes are idle; measured, the plain code lane by
    // lane is about three times quicker for one busy lane and still ahead for two.
    if (fKernel == TMd5Kernel::Scalar || std::popcount(mask) <= 2) {
        for (quint32 rest = mask; rest != 0; rest &= rest - 1) {
            const auto lane = static_cast<size_t>(std::countr_zero(rest));
            md5::BlocksScalar(fState + lane, kMaxMd5Lanes, data[lane], blocks);
        }
        return;
    }
#if defined(__x86_64__)
    if (fKernel == TMd5Kernel::Avx512)
        md5::BlocksAvx512(fState, data, blocks, mask);
    else
        md5::BlocksAvx2(fState, data, blocks, mask);
#endif
}

void TMd5Lanes::Finish(int lane, const quint8* tail, size_t tailBytes, quint64 totalBytes,
                       quint8 digest[16])
{
    // The tail, 0x80, zeros up to 56 bytes into a block, then the length in bits.
    quint8 pad[128] = {};
    if (tailBytes > 0)
        std::memcpy(pad, tail, tailBytes);
    pad[tailBytes] = 0x80;
    const size_t padBlocks = tailBytes < 56 ? 1 : 2;
    const quint64 bits = totalBytes * 8u;
    for (size_t i = 0; i < 8; ++i)
        pad[padBlocks * 64 - 8 + i] = static_cast<quint8>(bits >> (8 * i));
    quint32* state = fState + lane;
    md5::BlocksScalar(state, kMaxMd5Lanes, pad, padBlocks);
    for (size_t word = 0; word < 4; ++word) {
        const quint32 value = state[word * kMaxMd5Lanes];
        for (size_t i = 0; i < 4; ++i)
            digest[word * 4 + i] = static_cast<quint8>(value >> (8 * i));
    }
}
