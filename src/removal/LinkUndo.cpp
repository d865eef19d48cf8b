/*
 * Undoes a run of link replacements from its journal. UndoLinks reads the standing records in
 * order and passes each to UndoRecord. UndoRecord refuses unless the path still holds the recorded
 * device and inode and the content still has the recorded size and modification time. It then
 * writes a byte copy with the replaced file's metadata and commits it against that same device and
 * inode. Refusals land in the result's summary, and the journal is then deleted or trimmed to what
 * remains.
 */
#include "LinkUndo.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "CopyChecks.h"
#include "FileReplacement.h"
#include "LinkJournal.h"
#include "platform/FileDescriptor.h"
#include "platform/NoFollowPath.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

bool RefuseNotTheLink(TRefusal* refusal)
{
    // Filed under krChanged, so the status line counts it among files changed since the scan.
    return Refuse(refusal, krChanged,
                  Text("NotTheLink", "The path no longer holds the link that was made, so it "
                                     "is left as it is."));
}

bool RefuseContentChanged(TRefusal* refusal)
{
    return Refuse(refusal, krChanged,
                  Text("LinkContentChanged", "The content the link leads to changed since, so "
                                             "it is not the replaced file's."));
}

qint64 Nanoseconds(const timespec& time)
{
    // Joins seconds and nanoseconds into the one count ModifiedNs holds; 2 s and 5 ns give
    // 2000000005.
    return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The folder and the name of an absolute path.
QByteArray SplitPath(const QString& path, QByteArray* name)
{
    const QByteArray native = QFile::encodeName(path);
    const qsizetype slash = native.lastIndexOf('/');
    *name = native.mid(slash + 1);
    // For "/a/b" the slash is at 2, giving folder "/a" and name "b"; for "/b" it is at 0, so the
    // folder is "/".
    return slash <= 0 ? QByteArray("/") : native.left(slash);
}

// The file at an absolute path, opened without following a link on the way or at its end.
int OpenNoFollow(const QString& path, int* folderFd, QByteArray* name)
{
    *folderFd = OpenFolderNoFollow(SplitPath(path, name), false);
    // The folder descriptor goes back through folderFd even when the file open fails, so the
    // caller owns and closes it.
    if (*folderFd < 0)
        return -1;
    // O_NOFOLLOW makes the open fail on a symbolic link at the last step.
    return openat(*folderFd, name->constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool SameState(const struct stat& info, const TLinkRecord& record)
{
    // Regular file, recorded size and nanosecond modification time must all match; a write that
    // moves the length or the time makes the content count as changed.
    return S_ISREG(info.st_mode) && info.st_size == record.Size &&
           Nanoseconds(info.st_mtim) == record.ModifiedNs;
}

// Reads the whole of `from` into `to` byte by byte: a copy that shares no blocks.
bool CopyBytes(int from, int to, int* error)
{
    constexpr size_t kChunk = 1024 * 1024;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t offset = 0;;) {
        // pread reads at an explicit offset, leaving the descriptor's own position alone.
        const ssize_t got = pread(from, buffer.get(), kChunk, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = errno;
            return false;
        }
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote = write(to, buffer.get() + done, size_t(got - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            // A write of zero bytes made no progress and is reported as a full disk.
            if (wrote <= 0) {
                *error = wrote < 0 ? errno : ENOSPC;
                return false;
            }
            done += wrote;
        }
        offset += got;
    }
}

bool UndoRecord(const TLinkRecord& record, TRefusal* refusal)
{
    QByteArray name;
    // The folder is opened once without following links and kept, so every later step acts on that
    // same folder.
    const TFileDescriptor folderFd(OpenFolderNoFollow(SplitPath(record.Path, &name), false));
    const int folder = folderFd.Get();
    // A folder that cannot be reached this way counts as no longer holding the link.
    if (folder < 0)
        return RefuseNotTheLink(refusal);
    struct stat now
    {
    };
    // The entry is examined without following it: for a symbolic link this is the link itself, for
    // a hard link the kept copy's inode, for a reflink the clone.
    if (fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != record.Device || now.st_ino != record.Inode)
        return RefuseNotTheLink(refusal);

    // Where the content comes from: the link's own file, or what the symbolic link names.
    int contentFolder = -1;
    QByteArray contentName;
    int content = -1;
    if (record.Kind == TLinkKind::SymLink) {
        QByteArray target(4096, Qt::Uninitialized);
        // readlinkat does not end the text with a zero, so only the first length bytes are
        // compared.
        const ssize_t length =
            readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        // The link must still name exactly the kept copy's path; the content then comes from the
        // kept copy, opened without following links.
        if (!S_ISLNK(now.st_mode) || length < 0 ||
            target.left(length) != QFile::encodeName(record.KeptPath))
            return RefuseNotTheLink(refusal);
        content = OpenNoFollow(record.KeptPath, &contentFolder, &contentName);
    } else {
        // For a reflink or hard link the entry itself holds the content, so its own size and time
        // must still match before it is read.
        if (!SameState(now, record))
            return RefuseNotTheLink(refusal);
        content = openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    const TFileDescriptor contentFd(content);
    const TFileDescriptor contentFolderFd(contentFolder);
    struct stat source
    {
    };
    // Checked again through the open descriptor, since the path could change between the check and
    // the open; for a symbolic link this compares the kept copy with the recorded state.
    if (content < 0 || fstat(content, &source) != 0 || !SameState(source, record))
        return RefuseContentChanged(refusal);

    // The copy is created through a replacement on the open folder and only takes the link's place
    // at Commit.
    TFileReplacement replacement(folder, name);
    const TFileDescriptor copy(replacement.CreateFile());
    int error = 0;
    if (copy.Get() < 0)
        return Refuse(refusal, krFailed, SystemErrorText(errno), errno);
    // ApplyTo puts the replaced file's metadata on the copy after the bytes, so the data written
    // does not disturb what it sets.
    if (!CopyBytes(content, copy.Get(), &error) || !record.Metadata.ApplyTo(copy.Get(), &error))
        return Refuse(refusal, krFailed, SystemErrorText(error), error);
    // Synced before the commit so the copy's content is on disk before the link is swapped out.
    if (fsync(copy.Get()) != 0)
        return Refuse(refusal, krFailed, SystemErrorText(errno), errno);
    // Written to while it was read: the copy may hold a mix.
    if (fstat(content, &source) != 0 || !SameState(source, record))
        return RefuseContentChanged(refusal);
    // Commit is given the recorded device and inode; rcRaced means the path changed after the
    // checks and is reported like a path no longer holding the link.
    switch (replacement.Commit(record.Device, record.Inode, &error)) {
    case TFileReplacement::rcDone:
        return true;
    case TFileReplacement::rcRaced:
        return RefuseNotTheLink(refusal);
    case TFileReplacement::rcFailed:
        break;
    }
    // Reached on rcFailed, with error as Commit left it.
    return Refuse(refusal, krFailed, SystemErrorText(error), error);
}

} // namespace

TUndoResult UndoLinks(const QString& journal, TOperationLog* log, const std::atomic<bool>* canceled)
{
    TUndoResult result;
    QList<TLinkRecord> records;
    QString reason;
    // An unreadable journal yields one failed entry named by the journal path, and nothing is
    // undone.
    if (!ReadLinkJournal(journal, &records, &reason)) {
        result.Summary.Add(krFailed, reason, journal);
        return result;
    }
    qsizetype handled = 0;
    QStringList undone;
    for (const TLinkRecord& record : std::as_const(records)) {
        // Cancel is checked before each record; records never reached become Untouched.
        if (canceled && canceled->load())
            break;
        ++handled;
        TRefusal refusal;
        const bool restored = UndoRecord(record, &refusal);
        // The log gets every record's outcome, restored or refused.
        if (log)
            log->AddLinkLog(record.Path, QStringLiteral("Unlink"), restored);
        if (restored) {
            ++result.Restored;
            // Collected so the journal can drop exactly these paths.
            undone.append(record.Path);
        } else {
            result.Summary.Add(refusal.Reason, refusal.Text, record.Path);
        }
    }
    // With 10 records and a cancel after 4, Untouched is 6. The summary is empty only when every
    // record was restored, and then the journal file is removed; otherwise the undone paths are
    // withdrawn so the journal keeps the refused and untouched ones.
    result.Summary.Untouched = static_cast<int>(records.size() - handled);
    // What is left stands for the links still to undo.
    if (result.Summary.IsEmpty())
        unlink(QFile::encodeName(journal).constData());
    else if (!undone.isEmpty())
        WithdrawFromJournal(journal, undone);
    return result;
}
