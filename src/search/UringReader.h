#pragma once

#include <memory>
#include <QtGlobal>

struct TDigestContext;
struct TFileLocation;

// One file of a batch: where it is and up to three ranges to read from it.
struct TBatchRead
{
    struct TRange
    {
        qint64 Offset = 0;
        quint32 Length = 0;
        char* Out = nullptr;
        // Bytes read, or a negative error number.
        qint32 Got = 0;
    };
    const TFileLocation* Location = nullptr;
    TRange Ranges[3];
    int RangeCount = 0;
    // False when the file could not be opened or another process holds a lock on it.
    bool Opened = false;
    // Why the open failed, a negative error number; 0 when it did not.
    int OpenError = 0;
    int Fd = -1; // while the batch runs
};

// Reads many small pieces of many files through one io_uring: the opens of a batch go to the
// kernel in one call, its reads and closes in a second, so a warm cache costs two system
// calls per batch instead of three to five per file, and a cold disk sees every read of the
// batch at once. The files are opened as OpenForDigest opens them, never through a link.
class TUringReader
{
public:
    // Null where the kernel has no io_uring for this process (an old kernel, a seccomp filter)
    // or TWINSCOUT_IO=plain asks for plain system calls. TWINSCOUT_IO=uring takes the ring for
    // files in memory too.
    static std::unique_ptr<TUringReader> Create();
    ~TUringReader();
    TUringReader(const TUringReader&) = delete;
    TUringReader& operator=(const TUringReader&) = delete;

    // At most this many files go into one call of Read.
    static constexpr size_t kMaxFiles = 64;

    // True once the kernel refused a submission.
    bool Broken() const { return fBroken; }

    // Descriptors the batches of all threads hold open at this moment.
    static int HeldDescriptors();

    // Opens each file, reads its ranges and closes it again. An open or a read the kernel did
    // not answer gives -EAGAIN.
    void Read(TBatchRead* files, size_t count, TDigestContext& context);

private:
    struct TRing;
    explicit TUringReader(std::unique_ptr<TRing> ring);
    // Submits what is queued and takes `expected` completions, handing each to `take`.
    template <typename TTake> void Complete(unsigned expected, TTake take);

    std::unique_ptr<TRing> fRing;
    bool fBroken = false;
};

// The reader of a digesting thread, made on first use; null when the plain path is taken.
TUringReader* ThreadReader(TDigestContext& context);
