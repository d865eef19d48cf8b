#include "DuplicateFileThread.h"

#include "platform/WindowMessage.h"

#include <thread>

TDuplicateFileThread::TDuplicateFileThread(QObject* hMsg) : FWnd(hMsg) {}

TDuplicateFileThread::~TDuplicateFileThread() = default;

void TDuplicateFileThread::Execute()
{
    Post(psSearchStart, 0);
    CollectFiles();
    if (FdtMode == dtMd5 || FdtMode == dtMd5Part)
        HashFiles();
    GroupDuplicates();
    Post(psSearchDone, 0);
}

void TDuplicateFileThread::Post(TSearchPhase phase, qintptr lParam)
{
    PostMessage(FWnd.data(), WM_SEARCHPROGRESS, phase, lParam);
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
