/*
 * Runs a fixed range of items plus queued tasks over a set of threads, and the calling thread is
 * one of them. Each worker loops under one mutex and picks, in this order, a queued task, the
 * heaviest heavy task, a batch of claimed items, or exit. It runs its pick unlocked and then
 * updates the shared counters. fBusy counts picks still running, so an idle worker waits instead
 * of exiting while running work could still queue tasks.
 */
#include "OrderedWorkPool.h"

#include <algorithm>
#include <thread>
#include <vector>

TOrderedWorkPool::TOrderedWorkPool(size_t count, int threads, const std::atomic<int>& stop)
    : fCount(count), fThreads(threads < 1 ? 1 : threads), fStop(stop)
{
}

bool TOrderedWorkPool::Run(const TClaim& claim, const TWork& work, const TTask& finish)
{
    return RunBatches(
        claim, 1, [&work](size_t first, size_t, TDigestContext& context) { work(first, context); },
        finish);
}

bool TOrderedWorkPool::RunBatches(const TClaim& claim, size_t batch, const TWorkBatch& work,
                                  const TTask& finish)
{
    batch = std::max<size_t>(batch, 1);
    std::vector<std::thread> helpers;
    for (int i = 1; i < fThreads; ++i)
        helpers.emplace_back(
            [this, &claim, batch, &work, &finish] { Worker(claim, batch, work, finish); });
    // The calling thread works too, so threads=1 starts no helper thread.
    Worker(claim, batch, work, finish);
    for (std::thread& helper : helpers)
        helper.join();
    return !Stopped();
}

void TOrderedWorkPool::Queue(TTask task)
{
    {
        std::lock_guard guard(fLock);
        fTasks.push_back(std::move(task));
    }
    fChanged.notify_one();
}

namespace {

bool LighterFirst(const std::pair<qint64, TOrderedWorkPool::TTask>& a,
                  const std::pair<qint64, TOrderedWorkPool::TTask>& b)
{
    return a.first < b.first;
}

} // namespace

void TOrderedWorkPool::QueueHeavy(TTask task, qint64 weight)
{
    {
        std::lock_guard guard(fLock);
        fHeavy.emplace_back(weight, std::move(task));
        // With LighterFirst as the order, the heap keeps the heaviest task at the front, where
        // pop_heap takes it.
        std::push_heap(fHeavy.begin(), fHeavy.end(), LighterFirst);
    }
    fChanged.notify_one();
}

void TOrderedWorkPool::Worker(const TClaim& claim, size_t batch, const TWorkBatch& work,
                              const TTask& finish)
{
    TDigestContext context;
    std::unique_lock lock(fLock);
    for (;;) {
        // Stop is checked after each item, so the first item is done even after a stop; no
        // task is taken once a stop came.
        const bool stopped = Stopped();
        if (stopped && (fNext > 0 || fCount == 0))
            break;
        const bool claimsLeft = fNext < fCount;
        TTask task;
        bool heavy = false;
        size_t claimed = 0;
        size_t item = 0;
        if (!stopped && !fTasks.empty()) {
            task = std::move(fTasks.front());
            fTasks.pop_front();
        } else if (!stopped && !fHeavy.empty() && (!claimsLeft || fHeavyRunning < fThreads - 1)) {
            std::pop_heap(fHeavy.begin(), fHeavy.end(), LighterFirst);
            task = std::move(fHeavy.back().second);
            fHeavy.pop_back();
            heavy = true;
            ++fHeavyRunning;
        } else if (claimsLeft) {
            item = fNext;
            do {
                // At least one item is claimed, so a batch holds from 1 up to batch consecutive
                // items.
                claim(fNext++);
                ++claimed;
            } while (claimed < batch && fNext < fCount && !Stopped());
        } else if (fBusy == 0) {
            break; // nothing is running, so no task can come any more
        } else {
            fChanged.wait(lock);
            continue;
        }
        ++fBusy;
        lock.unlock();
        if (claimed > 0)
            work(item, claimed, context);
        else
            task(context);
        lock.lock();
        --fBusy;
        if (heavy)
            --fHeavyRunning;
        // Waking everyone when fBusy reaches 0 lets waiting workers see that nothing more can be
        // queued, so they exit.
        if (fBusy == 0 || !fTasks.empty() || !fHeavy.empty())
            fChanged.notify_all();
    }
    lock.unlock();
    fChanged.notify_all();
    if (finish)
        finish(context);
}
