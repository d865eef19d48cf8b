/*
 * Runs one search at a time on a detached thread and owns the result that thread fills. fSlotLock
 * guards CurrentSearchThread. FindDuplicateFiles sets it; when Execute returns, the thread calls
 * WorkerEnded, which clears it and wakes fIdle. The destructor and WaitForIdle wait on fIdle.
 */
#include "SearchHolper.h"

#include "config/EnvironmentStrings.h"
#include "config/PublicFuns.h"
#include "DuplicateFileThread.h"
#include "FolderRules.h"

#include <algorithm>
#include <chrono>
#include <QCollator>
#include <thread>

TSearchHolper::TSearchHolper() = default;

TSearchHolper::~TSearchHolper()
{
    Stop();
    // The worker writes into the result until it ends.
    std::unique_lock lock(fSlotLock);
    // A detached thread cannot be joined, so this waits for WorkerEnded to empty the slot.
    fIdle.wait(lock, [this] { return !CurrentSearchThread; });
    lock.unlock();
    ClearResult();
}

quint32 TSearchHolper::FindDuplicateFiles(TMessageTarget* MsgWnd, TDuplicateType dt,
                                          const QStringList& inPaths,
                                          const QStringList& includeNames,
                                          const QStringList& excludePaths,
                                          const QStringList& excludeNames, qint64 beginSize,
                                          qint64 endSize)
{
    std::lock_guard guard(fSlotLock);
    if (CurrentSearchThread)
        return 1;
    // The result object is reused from one search to the next, so its address stays the same and
    // only its contents are released.
    if (FDuplicateResult)
        ClearResult();
    else
        FDuplicateResult = std::make_unique<TSearchResult>();

    FDuplicateResult->Mode = dt;
    FDuplicateResult->Stopped = false;
    auto worker = std::make_shared<TDuplicateFileThread>(MsgWnd);
    worker->FDuplicateResult = FDuplicateResult.get();
    worker->FPaths = RemoveNestedPaths(inPaths);
    worker->FincludeNames = includeNames;
    worker->FexcludeNames = excludeNames;
    worker->FexcludePath = excludePaths;
    if (!fExclusionListComplete) {
        worker->FexcludePath.append(WindowsDir());
        worker->FexcludePath.append(ProgramFilesDir());
        worker->FexcludePath.append(ExpandPathTokens(QStringLiteral("%COMMON_APPDATA%")));
    }
    worker->FSkipSystemFolder = !fExclusionListComplete;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(
        worker->FexcludePath.begin(), worker->FexcludePath.end(),
        [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    worker->FbeginSize = beginSize;
    worker->FendSize = endSize;
    worker->FdtMode = dt;
    worker->FDigestThreads = fDigestThreads;
    worker->FDigestCachePath = fDigestCachePath;
    // A similarity outside 0..kSimilarityMost is clamped; for example, -3 becomes 0.
    worker->FSimilarity = std::clamp(fSimilarity, 0, kSimilarityMost);
    worker->FKeepListedFiles = fKeepListedFiles;
    CurrentSearchThread = worker;
    // The counters are shared, so Counters() stays readable after the worker object is gone.
    fCounters = worker->FCounters;

    // The lambda holds its own shared pointer, so the worker outlives the slot reset in
    // WorkerEnded.
    std::thread([this, worker] {
        worker->Execute();
        WorkerEnded(worker.get());
    }).detach();
    return 0;
}

void TSearchHolper::WorkerEnded(TDuplicateFileThread* worker)
{
    // Notified under the lock: once it is released the facade may be gone.
    std::lock_guard guard(fSlotLock);
    // Resets the slot only if it still holds this worker.
    if (CurrentSearchThread.get() == worker)
        CurrentSearchThread.reset();
    fIdle.notify_all();
}

void TSearchHolper::Stop()
{
    std::lock_guard guard(fSlotLock);
    if (CurrentSearchThread)
        CurrentSearchThread->FStop.fetch_add(1, std::memory_order_seq_cst);
}

void TSearchHolper::ClearResult()
{
    if (!FDuplicateResult)
        return;
    FDuplicateResult->Groups.clear();
    FDuplicateResult->Listed = {};
    FDuplicateResult->Store.Clear();
    FDuplicateResult->Skipped.Clear();
}

bool TSearchHolper::AdoptResult(std::unique_ptr<TSearchResult> result)
{
    // Refused while a worker runs, because the worker writes through a pointer to the present
    // result; a null result is refused too.
    if (IsBusy() || !result)
        return false;
    FDuplicateResult = std::move(result);
    return true;
}

const TDuplicateResult* TSearchHolper::DuplicateResult() const
{
    return FDuplicateResult ? &FDuplicateResult->Groups : nullptr;
}

bool TSearchHolper::WasStopped() const
{
    return FDuplicateResult && FDuplicateResult->Stopped;
}

const TSkippedPaths* TSearchHolper::Skipped() const
{
    return FDuplicateResult ? &FDuplicateResult->Skipped : nullptr;
}

bool TSearchHolper::IsBusy() const
{
    std::lock_guard guard(fSlotLock);
    return CurrentSearchThread != nullptr;
}

bool TSearchHolper::WaitForIdle(int msecs)
{
    std::unique_lock lock(fSlotLock);
    // Returns true at once when no worker runs, and false when msecs pass with one still running.
    return fIdle.wait_for(lock, std::chrono::milliseconds(msecs),
                          [this] { return !CurrentSearchThread; });
}
