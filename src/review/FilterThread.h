#pragma once

#include "platform/WindowMessage.h"
#include "search/DuplicateFile.h"

#include <functional>
#include <QList>
#include <QStringList>
#include <QThread>

// Sent to the window with lParam pointing to the QList<int> of the groups to show; the window
// lists them while the worker waits.
constexpr quint32 WM_FILTERREFILL = 0x0DB1;
// The close request the worker posts to the hint window, lParam carrying its close code.
constexpr quint32 WM_CLOSE = 0x0010;
constexpr qintptr kHintCloseCode = 12345;

// Whether a file of the group has `text` in its full path, letter case ignored; an empty text
// is in every group.
bool GroupHasText(const TDuplicateGroup& group, const QString& text);
// The indexes of the groups to show: every group when "*.*" is among the patterns, else those
// whose first file's full path matches one; of these, the groups that hold the searched `text`.
// Stops early, with what it has, when `stopped` says so.
QList<int> ShownGroups(const TDuplicateResult& result, const QStringList& patterns,
                       const QString& text = {}, const std::function<bool()>& stopped = {});

// Decides on its own thread which groups stay, hands them to the window and waits while it
// lists them, then closes the hint window whatever happened. The result must outlive it.
class TFilterThread : public QThread
{
public:
    TFilterThread(const TDuplicateResult& result, const QStringList& patterns,
                  const QString& searchText, TMessagePort window, TMessagePort hintWin);
    // Stops the matching early and waits for the thread.
    ~TFilterThread() override;

protected:
    void run() override;

private:
    const TDuplicateResult& fResult;
    QStringList fPatterns;
    QString fSearchText;
    TMessagePort fWindow;
    TMessagePort fShowWin;
};
