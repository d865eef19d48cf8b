/*
 * Decides off the GUI thread which result groups stay listed: TFilterThread runs ShownGroups,
 * hands the window a pointer to the kept indexes by a blocking send, and then always posts the
 * hint window its close request.
 */
#include "FilterThread.h"

#include "FileTypeFilter.h"

#include <algorithm>

bool GroupHasText(const TDuplicateGroup& group, const QString& text)
{
    if (text.isEmpty())
        return true;
    return std::any_of(group.cbegin(), group.cend(), [&text](const PDuplicateFile file) {
        return file->FileName().contains(text, Qt::CaseInsensitive);
    });
}

QList<int> ShownGroups(const TDuplicateResult& result, const QStringList& patterns,
                       const QString& text, const std::function<bool()>& stopped)
{
    QList<int> shown;
    shown.reserve(result.size());
    const bool filtered = PatternsFilter(patterns);
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The stop request is polled only every 4096 groups (i = 0, 4096, 8192 ...); a stop keeps
        // what was found so far.
        if ((i & 0xFFF) == 0 && stopped && stopped())
            break;
        const TDuplicateGroup& group = result.at(i);
        // An empty group has no first file, so under a pattern filter it never passes.
        const bool passes = !filtered || (!group.isEmpty() &&
                                          MatchesAnyPattern(group.first()->FileName(), patterns));
        if (passes && GroupHasText(group, text))
            shown.append(int(i));
    }
    return shown;
}

TFilterThread::TFilterThread(const TDuplicateResult& result, const QStringList& patterns,
                             const QString& searchText, TMessagePort window, TMessagePort hintWin)
    : fResult(result), fPatterns(patterns), fSearchText(searchText), fWindow(std::move(window)),
      fShowWin(std::move(hintWin))
{
}

TFilterThread::~TFilterThread()
{
    requestInterruption();
    wait();
}

void TFilterThread::run()
{
    const QList<int> shown =
        ShownGroups(fResult, fPatterns, fSearchText, [this] { return isInterruptionRequested(); });
    // The send blocks while the window reads the local list; after an interruption, as the
    // destructor asks for, the possibly partial list is not sent.
    if (!isInterruptionRequested())
        fWindow.Send(WM_FILTERREFILL, 0, reinterpret_cast<qintptr>(&shown));
    // Without this the modal hint would block the window for good.
    fShowWin.Post(WM_CLOSE, 0, kHintCloseCode);
}
