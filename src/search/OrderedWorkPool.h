#pragma once

#include "FileDigest.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// Spreads work over items 0..count-1 on several threads. Items are claimed in order and the
// claim callback runs under the pool's lock, so messages posted there keep the items' order.
// Tasks queued while items run go before new claims. Heavy tasks (whole large files) go
// heaviest first, so that no thread is left alone with a large file at the end; while items
// are left to claim, at least one thread keeps claiming, so the messages keep flowing. A raised
// stop counter ends every thread after its current item.
class TOrderedWorkPool
{
public:
    using TClaim = std::function<void(size_t item)>;
    using TWork = std::function<void(size_t item, TDigestContext& context)>;
    using TTask = std::function<void(TDigestContext& context)>;
    // Items first..first+count-1, claimed together.
    using TWorkBatch = std::function<void(size_t first, size_t count, TDigestContext& context)>;

    TOrderedWorkPool(size_t count, int threads, const std::atomic<int>& stop);

    // Returns false when a stop ended it early. `finish`, when given, runs on each thread
    // with its context just before the thread ends.
    bool Run(const TClaim& claim, const TWork& work, const TTask& finish = {});
    // The same with up to `batch` items claimed at once, so their reads can go out together;
    // no item is claimed once a stop came.
    bool RunBatches(const TClaim& claim, size_t batch, const TWorkBatch& work,
                    const TTask& finish = {});
    // Callable before Run and from inside work or a task.
    void Queue(TTask task);
    void QueueHeavy(TTask task, qint64 weight);

private:
    void Worker(const TClaim& claim, size_t batch, const TWorkBatch& work, const TTask& finish);
    bool Stopped() const { return fStop.load(std::memory_order_seq_cst) > 0; }

    size_t fCount;
    int fThreads;
    const std::atomic<int>& fStop;
    std::mutex fLock;
    std::condition_variable fChanged;
    size_t fNext = 0;
    size_t fBusy = 0;
    std::deque<TTask> fTasks;
    std::vector<std::pair<qint64, TTask>> fHeavy; // a heap by weight
    int fHeavyRunning = 0;
};
