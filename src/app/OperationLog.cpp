#include "OperationLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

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

QDate TOperationLog::DayOfLog() const
{
    return DateTimeToQDateTime(LogDay).date();
}

void TOperationLog::OpenLog()
{
    std::lock_guard guard(fLock);
    LogDay = ToDateTime(Now());
    QFile file(FileOfDay(Now().date()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    QString text;
    fBom.clear();
    if (bytes.startsWith("\xFF\xFE")) {
        fBom = bytes.left(2);
        text = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        fBom = bytes.left(3);
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = QString::fromUtf8(bytes);
    }
    LogList = text.split(QStringLiteral("\r\n"));
    if (!LogList.isEmpty() && LogList.last().isEmpty())
        LogList.removeLast();
    LogDay = ToDateTime(Now());
}

void TOperationLog::AddLog(const QString& fileName, bool success)
{
    std::lock_guard guard(fLock);
    const QDateTime now = Now();
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                         QStringLiteral(" File:") + fileName + QStringLiteral(" DelSuccess:") +
                         (success ? QStringLiteral("True") : QStringLiteral("False"));
    if (LogDay != 0 && DayOfLog() != now.date()) {
        // A failed write keeps the old lines with their day; the next entry tries again.
        if (WriteDay(DayOfLog())) {
            LogList.clear();
            fBom.clear();
            LogDay = ToDateTime(now);
        }
    }
    if (LogDay == 0)
        LogDay = ToDateTime(now);
    LogList.append(line);
}

bool TOperationLog::CloseLog()
{
    std::lock_guard guard(fLock);
    // The lines go to the file of their own day, also after a midnight without entries, so a
    // day's file is never replaced by another day's lines.
    const QDate day = LogDay != 0 ? DayOfLog() : Now().date();
    return WriteDay(day);
}

bool TOperationLog::WriteDay(const QDate& day)
{
    QString text;
    for (const QString& line : LogList)
        text += line + QStringLiteral("\r\n");
    QByteArray bytes = fBom;
    if (fBom.startsWith("\xFF\xFE"))
        bytes += QStringEncoder(QStringConverter::Utf16LE)(text);
    else
        bytes += text.toUtf8();
    QDir().mkpath(fLogPath);
    QSaveFile file(FileOfDay(day));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
