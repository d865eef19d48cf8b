#pragma once

#include "platform/DateTime.h"

#include <functional>
#include <mutex>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The daily log of deletions: one line per file a deletion tried to remove, kept in memory for
// the day and written to "<LogPath>yyyy-mm-dd.txt" (UTF-8, CR LF after every line).
class TOperationLog
{
public:
    // `logPath` is the log folder with its trailing "/".
    explicit TOperationLog(const QString& logPath);

    // Loads today's file, if any.
    void OpenLog();
    // Appends a line; the lines of an earlier day are written to that day's file first.
    void AddLog(const QString& fileName, bool success);
    // Writes the lines to the file of the day they belong to; false when that failed.
    bool CloseLog();

    QString FileOfDay(const QDate& day) const;

    QStringList LogList;
    TDateTime LogDay = 0;
    // The clock, replaceable for tests.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    bool WriteDay(const QDate& day);
    QDate DayOfLog() const;

    QString fLogPath;
    QByteArray fBom; // the byte-order mark today's file was loaded with, if any
    std::mutex fLock;
};
