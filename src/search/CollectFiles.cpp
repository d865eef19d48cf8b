// The walk: lists the chosen folders depth first and keeps every file that passes the size
// range and the name patterns, then drops the files whose size no other file shares.
#include "DuplicateFileThread.h"
#include "FolderWalk.h"

#include <algorithm>
#include <sys/resource.h>

void TDuplicateFileThread::CollectFiles()
{
    Post(psCollectStart, 0);
    TFolderWalk::TRequest request;
    request.Roots = FPaths;
    request.ExcludedFolders = FexcludePath;
    request.IncludeNames = FincludeNames;
    request.ExcludeNames = FexcludeNames;
    request.BeginSize = FbeginSize;
    request.EndSize = FendSize;
    request.Threads = DigestThreadCount();
    request.Skipped = &FDuplicateResult->Skipped;
    // Only the digest modes read files; keep at most a quarter of the open-file limit.
    rlimit limit{};
    if ((FdtMode == dtMd5 || FdtMode == dtMd5Part) && getrlimit(RLIMIT_NOFILE, &limit) == 0)
        request.OpenFolderLimit = std::min<size_t>(limit.rlim_cur / 4, 100000);
    TFolderWalk walk(request, FStop);
    walk.Run(FDuplicateResult->Store, FFileList,
             [this](size_t collected) { Post(psFolderDone, static_cast<qintptr>(collected)); });
    FOpenFolders = std::move(walk.OpenFolders);
    if (Stopped())
        return;
    PruneUniqueSizes();
}

// The size prune folded into the sort: records of equal size meet in the comparison, which
// clears their markers, so one linear pass afterwards finds the single ones. Records of one
// size sort by device and inode, so a file reached through two paths is kept once, under the
// first path met.
void TDuplicateFileThread::PruneUniqueSizes()
{
    std::sort(FFileList.begin(), FFileList.end(), [](PDuplicateFile a, PDuplicateFile b) {
        if (a->FileSize != b->FileSize)
            return a->FileSize < b->FileSize;
        a->bDel = false;
        b->bDel = false;
        if (a->Device() != b->Device())
            return a->Device() < b->Device();
        if (a->Inode != b->Inode)
            return a->Inode < b->Inode;
        return a->Order < b->Order;
    });
    if (Stopped())
        return;
    size_t kept = 0;
    const size_t count = FFileList.size();
    for (size_t run = 0; run < count;) {
        size_t end = run + 1;
        while (end < count && FFileList[end]->FileSize == FFileList[run]->FileSize)
            ++end;
        if (!FFileList[run]->bDel) {
            const size_t first = kept;
            for (size_t i = run; i < end; ++i) {
                const PDuplicateFile file = FFileList[i];
                const bool sameFile = kept > first && FFileList[kept - 1]->Inode == file->Inode &&
                                      FFileList[kept - 1]->Device() == file->Device();
                if (!sameFile) {
                    file->bDel = true;
                    FFileList[kept++] = file;
                }
            }
            if (kept - first < 2) // only one file left once its other names are gone
                kept = first;
        }
        run = end;
    }
    FFileList.resize(kept);
    Post(psCollectDone, static_cast<qintptr>(kept));
}
