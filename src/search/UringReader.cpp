#include "UringReader.h"

#include "FileDigest.h"
#include "platform/FileLock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <liburing.h>
#include <unistd.h>

namespace {

// Every file of a full batch with three reads and its close fits without a second submission.
constexpr unsigned kRingEntries = TUringReader::kMaxFiles * 4;
constexpr quint64 kCloseTag = 3;
// Held by the batches of all threads; a plain open that finds no descriptor left waits for them.
std::atomic<int> gHeldDescriptors{0};

bool IoAsked(const char* way)
{
    const char* choice = std::getenv("TWINSCOUT_IO");
    return choice && std::strcmp(choice, way) == 0;
}

quint64 Tag(size_t file, quint64 part)
{
    return quint64(file) << 2 | part;
}

} // namespace

struct TUringReader::TRing
{
    io_uring Ring{};
};

std::unique_ptr<TUringReader> TUringReader::Create()
{
    if (IoAsked("plain"))
        return nullptr;
    auto ring = std::make_unique<TRing>();
    // Completions are only ever reaped by the thread that submits; kernels before 6.1 do not
    // know these flags and get a ring without them.
    io_uring_params params{};
    params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
    if (io_uring_queue_init_params(kRingEntries, &ring->Ring, &params) != 0 &&
        io_uring_queue_init(kRingEntries, &ring->Ring, 0) != 0)
        return nullptr;
    return std::unique_ptr<TUringReader>(new TUringReader(std::move(ring)));
}

TUringReader::TUringReader(std::unique_ptr<TRing> ring) : fRing(std::move(ring)) {}

TUringReader::~TUringReader()
{
    io_uring_queue_exit(&fRing->Ring);
}

template <typename TTake> void TUringReader::Complete(unsigned expected, TTake take)
{
    io_uring* ring = &fRing->Ring;
    while (expected > 0) {
        const int submitted = io_uring_submit_and_wait(ring, expected);
        if (submitted < 0 && submitted != -EINTR && submitted != -EAGAIN && submitted != -EBUSY) {
            // What is still out is not waited for; the thread reads plainly from now on.
            fBroken = true;
            return;
        }
        io_uring_cqe* cqes[TUringReader::kMaxFiles * 4];
        const unsigned got = io_uring_peek_batch_cqe(ring, cqes, expected);
        for (unsigned k = 0; k < got; ++k)
            take(cqes[k]->user_data, cqes[k]->res);
        io_uring_cq_advance(ring, got);
        expected -= got;
    }
}

void TUringReader::Read(TBatchRead* files, size_t count, TDigestContext& context)
{
    for (; count > kMaxFiles; files += kMaxFiles, count -= kMaxFiles)
        Read(files, kMaxFiles, context);
    io_uring* ring = &fRing->Ring;
    for (size_t i = 0; i < count; ++i) {
        TBatchRead& file = files[i];
        file.Opened = false;
        file.OpenError = -EAGAIN; // until the kernel answers
        file.Fd = -1;
        io_uring_sqe* sqe = io_uring_get_sqe(ring);
        io_uring_prep_openat(sqe, file.Location->FolderFd, file.Location->Name,
                             O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0);
        io_uring_sqe_set_data64(sqe, Tag(i, 0));
    }
    Complete(unsigned(count), [files](quint64 tag, int result) {
        TBatchRead& file = files[tag >> 2];
        file.Fd = result < 0 ? -1 : result;
        file.OpenError = result < 0 ? result : 0;
    });
    int held = 0;
    for (size_t i = 0; i < count; ++i)
        held += files[i].Fd >= 0 ? 1 : 0;
    gHeldDescriptors.fetch_add(held);
    if (fBroken) {
        // The files opened are closed here; the rest will be read plainly.
        for (size_t i = 0; i < count; ++i) {
            if (files[i].Fd < 0)
                continue;
            close(files[i].Fd);
            files[i].Fd = -1;
            files[i].OpenError = -EAGAIN;
        }
        gHeldDescriptors.fetch_sub(held);
        return;
    }

    unsigned expected = 0;
    for (size_t i = 0; i < count; ++i) {
        TBatchRead& file = files[i];
        if (file.Fd < 0)
            continue;
        // As OpenForDigest decides: the snapshot first, the kernel only on a hit.
        if ((file.Location->Inode == 0 || context.Locks.IsLocked(file.Location->Inode)) &&
            IsLockedByOthers(file.Fd)) {
            close(file.Fd);
            file.Fd = -1;
            continue;
        }
        file.Opened = true;
        // The close follows the reads whatever they gave.
        for (int r = 0; r < file.RangeCount; ++r) {
            TBatchRead::TRange& range = file.Ranges[r];
            range.Got = -EAGAIN; // until the kernel answers
            io_uring_sqe* sqe = io_uring_get_sqe(ring);
            io_uring_prep_read(sqe, file.Fd, range.Out, range.Length, quint64(range.Offset));
            io_uring_sqe_set_data64(sqe, Tag(i, quint64(r)));
            sqe->flags |= IOSQE_IO_HARDLINK;
            ++expected;
        }
        io_uring_sqe* sqe = io_uring_get_sqe(ring);
        io_uring_prep_close(sqe, file.Fd);
        io_uring_sqe_set_data64(sqe, Tag(i, kCloseTag));
        ++expected;
    }
    Complete(expected, [files](quint64 tag, int result) {
        TBatchRead& file = files[tag >> 2];
        const quint64 part = tag & 3;
        // A close gives its descriptor back even when it reports an error.
        if (part == kCloseTag)
            file.Fd = -1;
        else
            file.Ranges[part].Got = result;
    });
    gHeldDescriptors.fetch_sub(held);
}

int TUringReader::HeldDescriptors()
{
    return gHeldDescriptors.load();
}

TUringReader* ThreadReader(TDigestContext& context)
{
    if (context.Uring && context.Uring->Broken())
        context.Uring.reset();
    if (!context.UringTried) {
        context.UringTried = true;
        context.Uring = TUringReader::Create();
        context.UringEverywhere = IoAsked("uring");
    }
    return context.Uring.get();
}
