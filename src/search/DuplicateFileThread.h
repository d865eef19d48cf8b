#pragma once

#include "DuplicateFile.h"
#include "FileRecordStore.h"
#include "platform/WindowMessage.h"
#include "ScanCounters.h"
#include "SearchProgress.h"
#include "SearchResult.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QStringList>
#include <vector>

// One search: walks the folders, digests what the mode needs and appends the groups to the
// result it was given. Runs on its own thread and reports only through posted messages.
class TDuplicateFileThread
{
public:
    explicit TDuplicateFileThread(TMessageTarget* hMsg);
    ~TDuplicateFileThread();
    TDuplicateFileThread(const TDuplicateFileThread&) = delete;
    TDuplicateFileThread& operator=(const TDuplicateFileThread&) = delete;

    void Execute();

    QStringList FPaths;
    QStringList FincludeNames;
    QStringList FexcludeNames;
    QStringList FexcludePath;
    bool FSkipSystemFolder = true; // the system folder stays out besides FexcludePath
    qint64 FbeginSize = 0;
    qint64 FendSize = -1;
    TDuplicateType FdtMode = dtFileName;
    TMessagePort FWnd;
    std::vector<PDuplicateFile> FFileList;
    TSearchResult* FDuplicateResult = nullptr;
    std::atomic<int> FStop{0};
    // Folders kept open for reading their files by name, closed when the digests are done.
    std::vector<TFolderEntry*> FOpenFolders;
    // Threads that read files at once; the messages keep their order whatever the number.
    int FDigestThreads = 0;
    // Keeps every listed file in the result, empty ones too, for comparing folders.
    bool FKeepListedFiles = false;
    // The digests kept between runs; empty when none are.
    QString FDigestCachePath;
    // In a picture search: how many fingerprint bits may differ.
    int FSimilarity = 0;
    // Runs on the worker right after each progress message; lets tests act at an exact point.
    std::function<void(quint32 phase, qintptr lParam)> FPostHook;
    // Shared with the owner, which may read them after this search has ended.
    std::shared_ptr<TScanCounters> FCounters = std::make_shared<TScanCounters>();

private:
    void CollectFiles();
    void PruneUniqueSizes();
    // Counts what is left to read, marks the list whole and posts psCollectDone.
    void FinishCandidateList();
    void CloseFolders();
    void HashFiles();
    bool HashWholeFiles();
    bool HashFileParts();
    void ReportUnreadableFiles();
    void GroupDuplicates();
    void KeepPictures();
    void FingerprintPictures();
    void GroupSimilarPictures();

    bool Stopped() const { return FStop.load(std::memory_order_seq_cst) > 0; }
    // The walk and the size prune ran to their end. After a stop the groups hold only what was
    // wholly compared, none at all without a whole list.
    bool FListComplete = false;
    void Post(TSearchPhase phase, qintptr lParam);
    void PostHashFile(PDuplicateFile file);
    // When the last psHashFile message with a path was posted (steady clock, ns).
    std::atomic<qint64> FNamedHashFileNs{0};
    int DigestThreadCount() const;
};
