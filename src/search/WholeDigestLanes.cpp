#include "WholeDigestLanes.h"

#include "md5/LaneFileDigester.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>

namespace {

constexpr qint64 kAskedAhead = 8 * 1024 * 1024;

} // namespace

TWholeDigestLanes::TWholeDigestLanes(TOrderedWorkPool& pool, int threads,
                                     const std::atomic<int>& stop)
    : fPool(pool), fThreads(threads < 1 ? 1 : threads), fStop(stop)
{
}

void TWholeDigestLanes::Push(PDuplicateFile file)
{
    bool start = false;
    {
        std::lock_guard guard(fLock);
        fWaiting.push_back(file);
        if (fRunning < fThreads) {
            ++fRunning;
            start = true;
        }
    }
    // As heavy work: while files are left to claim, one thread keeps claiming, so the progress
    // messages keep flowing beside the lanes. After the large files' sampling, which is queued
    // heaviest: the lanes then start with every large file that can have a twin, side by side,
    // rather than with the first class's two files alone.
    if (start)
        fPool.QueueHeavy([this](TDigestContext& context) { RunLanes(context); },
                         std::numeric_limits<qint64>::max() - 1);
}

bool TWholeDigestLanes::Next(TDigestContext& context, int& fd, PDuplicateFile& file)
{
    for (;;) {
        {
            std::lock_guard guard(fLock);
            if (fWaiting.empty())
                return false;
            file = fWaiting.front();
            fWaiting.pop_front();
        }
        fd = OpenForDigest(LocateFile(*file, context), context);
        if (fd >= 0) {
            // The start of the file is asked for at once: a cold disk then gets the reads of
            // every lane together instead of one small read-ahead window after the other.
            posix_fadvise(fd, 0, std::min<qint64>(file->FileSize, kAskedAhead),
                          POSIX_FADV_WILLNEED);
            return true;
        }
        file->HasDigest = false;
        file->Unreadable = true;
    }
}

void TWholeDigestLanes::RunLanes(TDigestContext& context)
{
    if (!context.Lanes)
        context.Lanes = std::make_unique<TLaneFileDigester>();
    bool leaving = false;
    const auto next = [&](TLaneFileDigester::TJob& job) {
        if (leaving)
            return false;
        int fd = -1;
        PDuplicateFile file = nullptr;
        if (!Next(context, fd, file)) {
            // Decided under the lock with the count, so a file pushed from now on starts a
            // task of its own.
            std::lock_guard guard(fLock);
            if (!fWaiting.empty())
                return false; // pushed meanwhile: the next call takes it
            leaving = true;
            --fRunning;
            return false;
        }
        job.Fd = fd;
        job.Tag = file;
        return true;
    };
    const auto stopped = [this] { return fStop.load(std::memory_order_relaxed) > 0; };
    const auto done = [this, &stopped](void* tag, bool ok, const quint8 digest[16]) {
        const PDuplicateFile file = static_cast<PDuplicateFile>(tag);
        if (ok)
            std::memcpy(file->Digest, digest, 16);
        file->HasDigest = ok;
        // A file left by a stop was not found unreadable; it was only not finished.
        file->Unreadable = !ok && !stopped();
        if (ok && Made)
            Made(file);
    };
    // The digester asks for files until one call finds none; files pushed while its last
    // lanes finish are asked for again before this task ends.
    for (;;) {
        context.Lanes->Run(next, done, stopped);
        if (leaving || stopped())
            break;
    }
    if (!leaving) {
        std::lock_guard guard(fLock);
        --fRunning;
    }
}
