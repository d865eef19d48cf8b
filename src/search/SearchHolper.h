#pragma once

#include "DuplicateFile.h"
#include "ScanCounters.h"
#include "SearchResult.h"
#include "Similarity.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <QStringList>

class TDuplicateFileThread;
class TMessageTarget;

// Starts searches on a worker thread and owns the result of the last one. Progress reaches
// `MsgWnd` as WM_SEARCHPROGRESS messages; the result is complete once psSearchDone arrived.
class TSearchHolper
{
public:
    TSearchHolper();
    virtual ~TSearchHolper();
    TSearchHolper(const TSearchHolper&) = delete;
    TSearchHolper& operator=(const TSearchHolper&) = delete;

    // 0: a worker was started; 1: a search is still running and nothing changed.
    quint32 FindDuplicateFiles(TMessageTarget* MsgWnd, TDuplicateType dt,
                               const QStringList& inPaths, const QStringList& includeNames,
                               const QStringList& excludePaths, const QStringList& excludeNames,
                               qint64 beginSize, qint64 endSize);
    // Asks the running worker to stop; does not wait.
    void Stop();
    // Releases every record and group of the last search.
    void ClearResult();
    // A result made elsewhere (read back from a file) becomes the last search's; false while a
    // search runs, which owns the present one.
    bool AdoptResult(std::unique_ptr<TSearchResult> result);

    // Null until the first search.
    const TDuplicateResult* DuplicateResult() const;
    // Whether the last search was stopped before its end; its groups may lack copies.
    bool WasStopped() const;
    // What the last search could not look at; null until the first search.
    const TSkippedPaths* Skipped() const;
    // Where the last search is, read at any time while it runs; null until the first search.
    const TScanCounters* Counters() const { return fCounters.get(); }
    bool ThreadMode() const { return FThreadMode; }
    bool IsBusy() const;
    // Waits until the worker has ended; false on timeout.
    bool WaitForIdle(int msecs);
    // Threads that read files; 0 chooses by the number of cores.
    void SetDigestThreads(int threads) { fDigestThreads = threads; }
    // Whether the caller's excluded folders are all there are. A caller whose list starts from
    // the default exclusions (the window's) says so, so that a folder the user removed from it is
    // searched; otherwise the system folders are added to every search.
    void SetExclusionListComplete(bool complete) { fExclusionListComplete = complete; }
    // Keeps every listed file of the next searches, empty ones too, for comparing folders.
    void SetKeepListedFiles(bool keep) { fKeepListedFiles = keep; }
    // The last search's records; null until the first search.
    const TSearchResult* SearchResult() const { return FDuplicateResult.get(); }
    // The database of digests kept between runs; empty: none is read or written.
    void SetDigestCachePath(const QString& path) { fDigestCachePath = path; }
    QString DigestCachePath() const { return fDigestCachePath; }
    // In a picture search: how many fingerprint bits may differ (see Similarity.h).
    void SetSimilarity(int distance) { fSimilarity = distance; }
    int Similarity() const { return fSimilarity; }

private:
    void WorkerEnded(TDuplicateFileThread* worker);

    bool FThreadMode = true;
    std::unique_ptr<TSearchResult> FDuplicateResult;
    int fDigestThreads = 0;
    bool fExclusionListComplete = false;
    bool fKeepListedFiles = false;
    QString fDigestCachePath;
    int fSimilarity = kSimilarityNormal;
    std::shared_ptr<TScanCounters> fCounters;

    mutable std::mutex fSlotLock;
    std::condition_variable fIdle;
    std::shared_ptr<TDuplicateFileThread> CurrentSearchThread;
};
