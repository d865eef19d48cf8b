#pragma once

#include <QtGlobal>
#include <cstddef>

// MD5 of several messages at once, one message per SIMD lane. Every lane's result equals
// QCryptographicHash's for the same bytes.
enum class TMd5Kernel
{
    Scalar, // one lane, plain code: any processor
    Avx2,   // 8 lanes
    Avx512, // 16 lanes (AVX-512F)
};

// Whether this processor runs the kernel (asked at run time).
bool Md5KernelSupported(TMd5Kernel kernel);
// The widest kernel this processor runs.
TMd5Kernel BestMd5Kernel();
int Md5KernelLanes(TMd5Kernel kernel);

constexpr int kMaxMd5Lanes = 16;

class TMd5Lanes
{
public:
    explicit TMd5Lanes(TMd5Kernel kernel = BestMd5Kernel());

    TMd5Kernel Kernel() const { return fKernel; }
    int Lanes() const { return fLanes; }
    // Starts a new message in `lane`.
    void Reset(int lane);
    // Adds `blocks` 64-byte blocks to each lane whose bit is set in `mask`, read from
    // `data[lane]`; lanes not in the mask are left as they are.
    void Update(const quint8* const data[], size_t blocks, quint32 mask);
    // Ends the message of `lane`: its last `tailBytes` bytes (fewer than 64) and the message's
    // whole length in bytes; writes the digest.
    void Finish(int lane, const quint8* tail, size_t tailBytes, quint64 totalBytes,
                quint8 digest[16]);

private:
    TMd5Kernel fKernel;
    int fLanes;
    // The four state words of each lane, word-major: A of every lane, then B, C, D.
    alignas(64) quint32 fState[4 * kMaxMd5Lanes];
};
