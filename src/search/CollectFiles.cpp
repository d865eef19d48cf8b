// The walk: lists the chosen folders depth first and keeps every file that passes the size
// range and the name patterns, then drops the files whose size no other file shares.
#include "DuplicateFileThread.h"
#include "FolderWalk.h"
#include "TextCompare.h"

#include <algorithm>
#include <sys/resource.h>

namespace {

constexpr int kWalkThreads = 8;
constexpr size_t kReservedDescriptors = 2048;

} // namespace

void TDuplicateFileThread::CollectFiles()
{
    Post(psCollectStart, 0);
    FCounters->Enter(ssListing);
    TFolderWalk::TRequest request;
    request.Roots = FPaths;
    SplitExclusions(FexcludePath, &request.ExcludedFolders, &request.DefaultExcludedFolders);
    request.SkipSystemFolder = FSkipSystemFolder;
    request.IncludeNames = FincludeNames;
    request.ExcludeNames = FexcludeNames;
    request.BeginSize = FbeginSize;
    request.EndSize = FendSize;
    request.KeepEmptyFiles = FKeepListedFiles;
    // Listing waits on the disk far more than on the processor: more folders at once than
    // there are cores keep a cold disk busy, and cost a warm walk nothing (usr, 2 cores: cold
    // 1.74 -> 1.04 s, warm 0.50 -> 0.42 s with 8).
    request.Threads =
        FDigestThreads > 0 ? FDigestThreads : std::max(kWalkThreads, DigestThreadCount());
    request.Skipped = &FDuplicateResult->Skipped;
    request.Listed = &FCounters->FilesListed;
    // Only the digest modes read files. A file in a folder left closed is opened by its full
    // path, a lookup of every folder on the way: so all but a reserve of the open-file limit
    // may hold folders (at least a quarter of it), the reserve covering the files read at once.
    rlimit limit{};
    if ((FdtMode == dtMd5 || FdtMode == dtMd5Part || FdtMode == dtSimilarImage) &&
        getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        const size_t files = limit.rlim_cur;
        request.OpenFolderLimit = std::min<size_t>(
            files - std::min<size_t>(files - files / 4, kReservedDescriptors), 100000);
    }
    TFolderWalk walk(request, FStop);
    walk.Run(FDuplicateResult->Store, FFileList,
             [this](size_t collected) { Post(psFolderDone, static_cast<qintptr>(collected)); });
    FOpenFolders = std::move(walk.OpenFolders);
    if (FKeepListedFiles) {
        FDuplicateResult->Listed = FFileList;
        // Empty files were recorded for the folders only; the size range still holds here.
        if (FbeginSize > 0)
            std::erase_if(FFileList, [](PDuplicateFile file) { return file->FileSize == 0; });
    }
    if (Stopped())
        return;
    FCounters->Enter(ssComparingSizes);
    // Pictures of different sizes can be alike; only what is no picture goes.
    if (FdtMode == dtSimilarImage)
        KeepPictures();
    else
        PruneUniqueSizes();
}

namespace {

// Among the names of one file already kept (from `first` on), one that the name mode would
// group with `file`.
bool NameAlreadyKept(const std::vector<PDuplicateFile>& list, size_t first, size_t end,
                     const TDuplicateFile& file)
{
    for (size_t i = first; i < end; ++i) {
        if (CompareTextUtf8(list[i]->Name(), file.Name()) == 0)
            return true;
    }
    return false;
}

} // namespace

// The size prune folded into the sort: records of equal size meet in the comparison, which
// clears their markers, so one linear pass afterwards finds the single ones. Records of one
// size sort by inode and device, so a file reached through two paths is kept once, under the
// first path met. The name mode compares names, so there a file keeps each of its names that
// could join a different group; only a second path under an equal name goes.
void TDuplicateFileThread::PruneUniqueSizes()
{
    std::sort(FFileList.begin(), FFileList.end(), [](PDuplicateFile a, PDuplicateFile b) {
        if (a->FileSize != b->FileSize)
            return a->FileSize < b->FileSize;
        a->bDel = false;
        b->bDel = false;
        // The inode first: a record's device is its folder's, a cache miss away, and two
        // records seldom share an inode number unless they are one file.
        if (a->Inode != b->Inode)
            return a->Inode < b->Inode;
        if (a->Device() != b->Device())
            return a->Device() < b->Device();
        return a->Order < b->Order;
    });
    if (Stopped())
        return;
    size_t kept = 0;
    const size_t count = FFileList.size();
    const bool byName = FdtMode == dtFileName;
    for (size_t run = 0; run < count;) {
        size_t end = run + 1;
        while (end < count && FFileList[end]->FileSize == FFileList[run]->FileSize)
            ++end;
        if (!FFileList[run]->bDel) {
            const size_t first = kept;
            size_t fileFirst = kept; // where the kept names of the current file begin
            for (size_t i = run; i < end; ++i) {
                const PDuplicateFile file = FFileList[i];
                const bool sameFile = kept > first && FFileList[kept - 1]->Inode == file->Inode &&
                                      FFileList[kept - 1]->Device() == file->Device();
                if (!sameFile)
                    fileFirst = kept;
                else if (!byName || NameAlreadyKept(FFileList, fileFirst, kept, *file))
                    continue;
                file->bDel = true;
                FFileList[kept++] = file;
            }
            if (kept - first < 2) // only one file left once its other names are gone
                kept = first;
        }
        run = end;
    }
    FFileList.resize(kept);
    FinishCandidateList();
}

void TDuplicateFileThread::FinishCandidateList()
{
    qint64 bytes = 0;
    for (const PDuplicateFile file : FFileList)
        bytes += file->FileSize;
    FCounters->FilesToRead = static_cast<qint64>(FFileList.size());
    FCounters->BytesToRead = bytes;
    // The walk ran to its end: the groups may be formed.
    FListComplete = true;
    Post(psCollectDone, static_cast<qintptr>(FFileList.size()));
}
