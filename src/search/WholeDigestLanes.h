#pragma once

#include "DuplicateFile.h"
#include "OrderedWorkPool.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// The whole-content digests of a search, several files at once in the SIMD lanes of each
// digesting thread. Files come one by one as their size classes are settled; a lane task runs
// on the pool while any wait, at most one per thread.
class TWholeDigestLanes
{
public:
    TWholeDigestLanes(TOrderedWorkPool& pool, int threads, const std::atomic<int>& stop);

    // The file's digest will be made; a file that cannot be read is marked unreadable.
    void Push(PDuplicateFile file);

    // When set, hears of each digest once it is in place.
    std::function<void(PDuplicateFile)> Made;

private:
    void RunLanes(TDigestContext& context);
    // The next waiting file, opened; false when none waits and this task is to end.
    bool Next(TDigestContext& context, int& fd, PDuplicateFile& file);

    TOrderedWorkPool& fPool;
    const int fThreads;
    const std::atomic<int>& fStop;
    std::mutex fLock;
    std::deque<PDuplicateFile> fWaiting;
    int fRunning = 0; // lane tasks queued or running
};
