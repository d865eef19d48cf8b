#include "OperationLog.h"

#include "LogLineAppend.h"
#include "platform/SmallFile.h"

#include <QDir>
#include <QStringDecoder>

namespace {

constexpr qint64 kMaxShownFileSize = 64 * 1024 * 1024;

TDateTime ToDateTime(const QDateTime& moment)
{
    return FileTimeToLocalDateTime(moment.toMSecsSinceEpoch() * 1000000);
}

} // namespace

TOperationLog::TOperationLog(const QString& logPath) : fLogPath(logPath) {}

QString TOperationLog::FileOfDay(const QDate& day) const
{
    return fLogPath + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

void TOperationLog::OpenLog()
{
    std::lock_guard guard(fLock);
    LogDay = ToDateTime(Now());
    // Only shown, never written back: a day's file too large to hold is left out, and a FIFO
    // or device in its place must not block or flood the start.
    QByteArray bytes;
    if (ReadSmallFile(FileOfDay(Now().date()), kMaxShownFileSize, &bytes) != TSmallFileRead::Read)
        return;
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = QString::fromUtf8(bytes);
    LogList = text.split(QStringLiteral("\r\n"));
    if (!LogList.isEmpty() && LogList.last().isEmpty())
        LogList.removeLast();
}

bool TOperationLog::AddLog(const QString& fileName, bool success)
{
    return AddLine(QStringLiteral(" File:") + fileName + QStringLiteral(" DelSuccess:") +
                   (success ? QStringLiteral("True") : QStringLiteral("False")));
}

bool TOperationLog::AddLinkLog(const QString& fileName, const QString& kind, bool success)
{
    return AddLine(QStringLiteral(" File:") + fileName + QStringLiteral(" ") + kind +
                   QStringLiteral("Success:") +
                   (success ? QStringLiteral("True") : QStringLiteral("False")));
}

bool TOperationLog::AddLine(const QString& entry)
{
    std::lock_guard guard(fLock);
    const QDateTime now = Now();
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + entry;
    if (LogDay != 0 && DateTimeToQDateTime(LogDay).date() != now.date())
        LogList.clear();
    LogDay = ToDateTime(now);
    LogList.append(line);
    // A line goes to the file of the day it was written, also when it has to wait.
    fPending.append({now.date(), line});
    return WritePending();
}

bool TOperationLog::CloseLog()
{
    std::lock_guard guard(fLock);
    return WritePending();
}

bool TOperationLog::WritePending()
{
    if (fPending.isEmpty())
        return true;
    QDir().mkpath(fLogPath);
    while (!fPending.isEmpty()) {
        const TPendingLine& next = fPending.constFirst();
        // The order of the lines is kept: a line that fails holds back those after it.
        if (!AppendLogLine(FileOfDay(next.Day), next.Line))
            return false;
        fPending.removeFirst();
    }
    return true;
}
