#include "DuplicateFileThread.h"

#include "platform/WindowMessage.h"

#include <thread>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A step frees many small lists spread over the heap; their pages go back to the system
// before the next step takes more, so the steps' peaks do not add up.
void ReturnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

TDuplicateFileThread::TDuplicateFileThread(TMessageTarget* hMsg)
    : FWnd(hMsg ? hMsg->Port() : TMessagePort())
{
}

TDuplicateFileThread::~TDuplicateFileThread()
{
    CloseFolders();
}

void TDuplicateFileThread::CloseFolders()
{
    for (TFolderEntry* folder : FOpenFolders) {
        close(folder->Fd);
        folder->Fd = -1;
    }
    FOpenFolders.clear();
}

void TDuplicateFileThread::Execute()
{
    Post(psSearchStart, 0);
    CollectFiles();
    ReturnFreedMemory();
    if (FdtMode == dtMd5 || FdtMode == dtMd5Part) {
        HashFiles();
        ReturnFreedMemory();
    } else if (FdtMode == dtSimilarImage) {
        FingerprintPictures();
        // Any group could still gain a picture that was not fingerprinted yet.
        if (Stopped())
            FFileList.clear();
    }
    CloseFolders();
    // A walk cut short could still meet a member of any group.
    if (!FListComplete)
        FFileList.clear();
    FCounters->Enter(ssGrouping);
    if (FdtMode == dtSimilarImage)
        GroupSimilarPictures();
    else
        GroupDuplicates();
    // Read by the owner once psSearchDone arrives, which the message queue orders after this.
    FDuplicateResult->Stopped = Stopped();
    Post(psSearchDone, 0);
}

void TDuplicateFileThread::Post(TSearchPhase phase, qintptr lParam)
{
    FWnd.Post(WM_SEARCHPROGRESS, phase, lParam);
    if (FPostHook)
        FPostHook(phase, lParam);
}

int TDuplicateFileThread::DigestThreadCount() const
{
    if (FDigestThreads > 0)
        return FDigestThreads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores > 8 ? 8 : cores);
}
