#pragma once

#include "platform/DateTime.h"

#include <functional>
#include <mutex>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The daily log of deletions: one line per file a deletion tried to remove, in
// "<LogPath>yyyy-mm-dd.txt" (UTF-8, CR LF after every line). Each line is appended to the file
// of the day it is written as soon as it is added, under an advisory lock, so the window, the
// command line and a second start can all write one file and no line of any of them is lost.
// A file is never rewritten: a byte-order mark it starts with stays, and a file that starts
// with the UTF-16LE mark gets its lines in that encoding.
class TOperationLog
{
public:
    // `logPath` is the log folder with its trailing "/".
    explicit TOperationLog(const QString& logPath);

    // Loads today's lines into LogList, for those who show them.
    void OpenLog();
    // Appends a line to today's file (and to LogList); false when it could not be written yet.
    // Such a line is tried again, before the next one and at CloseLog.
    bool AddLog(const QString& fileName, bool success);
    // The same for a file replaced by a link of `kind` ("Reflink", "Hardlink", "Symlink"), or
    // turned back into a copy of its own ("Unlink").
    bool AddLinkLog(const QString& fileName, const QString& kind, bool success);
    // Writes the lines that could not be written before; false when some still cannot be.
    bool CloseLog();

    QString FileOfDay(const QDate& day) const;

    // The lines of the day LogDay: that day's file as OpenLog found it, and those added since.
    QStringList LogList;
    TDateTime LogDay = 0;
    // The clock, replaceable for tests.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    struct TPendingLine
    {
        QDate Day;
        QString Line;
    };

    bool AddLine(const QString& entry);
    bool WritePending();

    QString fLogPath;
    QList<TPendingLine> fPending; // in the order they were added
    std::mutex fLock;
};
