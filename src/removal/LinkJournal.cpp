/*
 * Keeps the undo journal as one JSON object per line, each appended and synced on its own.
 * TLinkJournal opens a new file at its first write, named by the current time with numbered
 * retries. Append and Withdraw both go through WriteLine, and a withdrawn line cancels the latest
 * earlier record of its path. ReadLinkJournal replays the lines to find the records still
 * standing. WithdrawFromJournal appends such lines to an existing journal, and LinkJournals lists
 * the journal files in a folder.
 */
#include "LinkJournal.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "platform/FileDescriptor.h"
#include "platform/NoFollowPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kSuffix(".jsonl");

// Numbers are stored as decimal strings so that 64-bit values do not pass through a JSON double,
// which holds integers exactly only up to 2^53.
QJsonObject RecordJson(const TLinkRecord& record)
{
    return {{QStringLiteral("path"), record.Path},
            {QStringLiteral("kind"), LinkKindName(record.Kind)},
            {QStringLiteral("kept"), record.KeptPath},
            {QStringLiteral("device"), QString::number(record.Device)},
            {QStringLiteral("inode"), QString::number(record.Inode)},
            {QStringLiteral("size"), QString::number(record.Size)},
            {QStringLiteral("modified"), QString::number(record.ModifiedNs)},
            {QStringLiteral("metadata"), record.Metadata.ToJson()}};
}

// A missing or malformed number reads as 0. The record is taken only when its kind parses, its
// path is absolute and its inode is nonzero; other fields default without complaint.
bool RecordFromJson(const QJsonObject& object, TLinkRecord* record)
{
    record->Path = object.value(QStringLiteral("path")).toString();
    record->KeptPath = object.value(QStringLiteral("kept")).toString();
    record->Device = object.value(QStringLiteral("device")).toString().toULongLong();
    record->Inode = object.value(QStringLiteral("inode")).toString().toULongLong();
    record->Size = object.value(QStringLiteral("size")).toString().toLongLong();
    record->ModifiedNs = object.value(QStringLiteral("modified")).toString().toLongLong();
    record->Metadata = TFileMetadata::FromJson(object.value(QStringLiteral("metadata")).toObject());
    return ParseLinkKind(object.value(QStringLiteral("kind")).toString(), &record->Kind) &&
           record->Path.startsWith(QLatin1Char('/')) && record->Inode != 0;
}

// A withdrawal line carries nothing but the path.
QByteArray WithdrawnLine(const QString& path)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("withdrawn"), path}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

TLinkJournal::TLinkJournal(QString folder) : fFolder(std::move(folder)) {}

TLinkJournal::~TLinkJournal()
{
    if (fFd >= 0)
        close(fFd);
}

// The string is appended as is, so dataPath must end in a separator: "/data/" gives
// "/data/links/".
QString TLinkJournal::FolderIn(const QString& dataPath)
{
    return dataPath + QStringLiteral("links/");
}

bool TLinkJournal::Append(const TLinkRecord& record, QString* reason)
{
    return WriteLine(QJsonDocument(RecordJson(record)).toJson(QJsonDocument::Compact), reason);
}

// The reason is dropped; the caller learns only whether the line was written.
bool TLinkJournal::Withdraw(const QString& path)
{
    QString reason;
    return WriteLine(WithdrawnLine(path), &reason);
}

bool TLinkJournal::WriteLine(const QByteArray& line, QString* reason)
{
    // The file is created on the first line, so a run that writes nothing leaves no file and an
    // empty path.
    if (fFd < 0) {
        // Never written through a link, and never over another run's journal.
        TNoFollowError why;
        const int folder =
            OpenFolderNoFollow(QFile::encodeName(QDir::cleanPath(fFolder)), true, &why);
        // A fault that is not a system error is reported as ELOOP.
        if (folder < 0) {
            *reason = SystemErrorText(why.Fault == nfSystem ? why.Code : ELOOP);
            return false;
        }
        // The stamp goes to milliseconds; a taken name is retried with "-1", "-2" and so on, up to
        // 100 tries. O_EXCL and O_NOFOLLOW refuse an existing entry and a symlink.
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
        for (int attempt = 0; fFd < 0 && attempt < 100; ++attempt) {
            const QString name = QStringLiteral("links-") + stamp +
                                 (attempt ? QStringLiteral("-%1").arg(attempt) : QString()) +
                                 kSuffix;
            fFd = openat(folder, QFile::encodeName(name).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
            if (fFd >= 0)
                fPath = QDir::cleanPath(fFolder) + QLatin1Char('/') + name;
            else if (errno != EEXIST)
                break;
        }
        // errno is saved before close(folder) can change it; it matters only when no file was
        // opened.
        const int error = errno;
        close(folder);
        if (fFd < 0) {
            *reason = SystemErrorText(error);
            return false;
        }
    }
    const QByteArray bytes = line + '\n';
    qsizetype done = 0;
    // Partial writes are continued and EINTR is retried; a write of 0 bytes is reported as ENOSPC.
    while (done < bytes.size()) {
        const ssize_t wrote = write(fFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            *reason = SystemErrorText(wrote < 0 ? errno : ENOSPC);
            return false;
        }
        done += wrote;
    }
    // Each line reaches the disk before WriteLine returns, and so before the caller commits the
    // replacement.
    if (fdatasync(fFd) != 0) {
        *reason = SystemErrorText(errno);
        return false;
    }
    return true;
}

bool ReadLinkJournal(const QString& file, QList<TLinkRecord>* records, QString* reason)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then rejects.
    const TFileDescriptor fd(
        open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info
    {
    };
    if (fd.Get() < 0 || fstat(fd.Get(), &info) != 0) {
        *reason = SystemErrorText(errno);
        return false;
    }
    // 512 MiB: a larger file, or one that grows past this while being read, is refused.
    constexpr qint64 kMaxJournal = 512LL * 1024 * 1024;
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxJournal) {
        *reason = SystemErrorText(EIO);
        return false;
    }
    // A journal names the paths an undo rewrites and the owners and modes it gives them: only
    // one this account wrote is taken, never one another account could have written.
    if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *reason = Translate(QStringLiteral("Message"), QStringLiteral("LinkJournalForeign"),
                            QStringLiteral("The journal belongs to another user or others may "
                                           "write to it, so it is not followed."));
        return false;
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *reason = SystemErrorText(errno);
            return false;
        }
        if (got == 0)
            break;
        // Grown past any journal a run writes since it was looked at: refused, not cut short.
        if (bytes.size() + got > kMaxJournal) {
            *reason = SystemErrorText(EFBIG);
            return false;
        }
        bytes.append(chunk, got);
    }
    records->clear();
    // The empty piece after the final newline, and any line that is not valid JSON, give an empty
    // object and are skipped.
    for (const QByteArray& line : bytes.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString withdrawn = object.value(QStringLiteral("withdrawn")).toString();
        // Only the latest earlier record of that path is removed, and a withdrawal with no match
        // does nothing. Example: records A, B, A and then "withdrawn A" leave A, B.
        if (!withdrawn.isEmpty()) {
            // The latest record of that path did not happen.
            for (qsizetype i = records->size() - 1; i >= 0; --i) {
                if (records->at(i).Path == withdrawn) {
                    records->removeAt(i);
                    break;
                }
            }
            continue;
        }
        TLinkRecord record;
        // A line cut short by a crash is skipped; its file was not replaced yet.
        if (!object.isEmpty() && RecordFromJson(object, &record))
            records->append(record);
    }
    return true;
}

// The journal must already exist, since there is no O_CREAT, and a symlink at the path is refused.
bool WithdrawFromJournal(const QString& file, const QStringList& paths)
{
    QByteArray lines;
    for (const QString& path : paths)
        lines += WithdrawnLine(path) + '\n';
    // Appended as one write, so that a crash leaves whole lines.
    const int fd =
        open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as a failure.
    const bool written =
        write(fd, lines.constData(), size_t(lines.size())) == lines.size() && fdatasync(fd) == 0;
    // A failing close also makes the result false.
    return close(fd) == 0 && written;
}

QStringList LinkJournals(const QString& folder)
{
    // Symlinks are left out; the timestamp fields have fixed width, so names of different times
    // sort by time, and the reversal puts the newest first.
    QStringList names = QDir(folder).entryList({QStringLiteral("links-*") + kSuffix},
                                               QDir::Files | QDir::NoSymLinks, QDir::Name);
    std::reverse(names.begin(), names.end());
    for (QString& name : names)
        name = QDir(folder).filePath(name);
    return names;
}
