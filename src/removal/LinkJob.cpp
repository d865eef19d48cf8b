/*
 * Replaces each ticked file by a reflink, hard link or symlink to its group's kept copy. LinkJob
 * walks the rows group by group and shares one TScannedFile for the kept copy, reset at each group
 * change. ReplaceFile checks that the file is unprotected, not the kept inode, unchanged and
 * byte-equal to a confirmed kept copy. It then builds the link under a temporary name, writes the
 * journal record and commits. A refused commit withdraws the journal line; refusals may ask the
 * window.
 */
#include "LinkJob.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "CopyChecks.h"
#include "FileReplacement.h"
#include "platform/FileDescriptor.h"
#include "RemovalProgress.h"
#include "ScannedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <QFile>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks up `key` in the "Message" table, with `def` as the text when no translation exists.
QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Example: tv_sec 2 and tv_nsec 5 give 2000000005.
qint64 Nanoseconds(const timespec& time)
{
    return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Why a link could not be made, by what the system said.
bool RefuseLink(TRefusal* refusal, TLinkKind kind, int error)
{
    // EXDEV is refused with the same reason for every kind, but the text depends on the kind.
    if (error == EXDEV)
        return Refuse(refusal, krOtherFileSystem,
                      kind == TLinkKind::HardLink
                          ? Text("LinkOtherFileSystem", "It lies on another file system than the "
                                                        "kept copy, and a hard link cannot "
                                                        "reach across.")
                          : Text("ReflinkOtherFileSystem", "It lies on another file system than "
                                                           "the kept copy, so the two cannot "
                                                           "share blocks."),
                      error);
    // These three errors mean missing reflink support only for reflinks; for other kinds they fall
    // through to the general refusal.
    if (kind == TLinkKind::Reflink && (error == EOPNOTSUPP || error == EINVAL || error == ENOTTY))
        return Refuse(refusal, krNoReflink,
                      Text("NoReflink", "Its file system cannot share blocks between files."),
                      error);
    return Refuse(refusal, krFailed, SystemErrorText(error), error);
}

// Gives the name written to the operation log; any value outside the three cases gives an empty
// string.
QString LogKind(TLinkKind kind)
{
    switch (kind) {
    case TLinkKind::Reflink:
        return QStringLiteral("Reflink");
    case TLinkKind::HardLink:
        return QStringLiteral("Hardlink");
    case TLinkKind::SymLink:
        return QStringLiteral("Symlink");
    }
    return {};
}

} // namespace

// An O_TMPFILE file has no name and disappears when its last descriptor closes. If either open
// fails, this also gives false, so a missing folder or source reads as no reflink support.
bool ReflinkWorks(const QString& folder, const QString& source)
{
    const TFileDescriptor from(
        open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const TFileDescriptor probe(
        open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    return from.Get() >= 0 && probe.Get() >= 0 && ioctl(probe.Get(), FICLONE, from.Get()) == 0;
}

// fJournal is built from fSettings, which is valid because members initialize in declaration order
// and fSettings is declared first.
TLinkJob::TLinkJob(TCheckedFiles files, TKeptCopies kept, TMessagePort window,
                   TLinkSettings settings, const std::atomic<bool>& canceled, TOperationLog* log)
    : fFiles(std::move(files)), fKept(std::move(kept)), fWindow(std::move(window)),
      fSettings(std::move(settings)), FCanceled(canceled), fLog(log),
      fJournal(fSettings.JournalFolder)
{
    // Files returned here are refused in ReplaceFile, which matches them by pointer.
    fProtected = TakeProtectedFiles(fFiles, fSettings.ProtectedFolders, fKept);
}

// The message port takes the datum before the code.
qintptr TLinkJob::Send(qintptr code, quintptr datum, const QString& text, qint64 value)
{
    return fWindow.Send(WM_REMOVAL_PROGRESS, datum, code, text, value);
}

bool TLinkJob::ReplaceFile(const TDuplicateFile& file, TScannedFile& kept, int group,
                           TRefusal* refusal, qint64* freed)
{
    // A protected file is refused before anything on disk is opened.
    if (fProtected.contains(&file))
        return RefuseProtected(refusal);
    // A name of the kept copy itself: its lock would keep the kept copy's, and there is
    // nothing to replace.
    const QList<const TDuplicateFile*> candidates = fKept.value(group);
    // Device and inode equal to a kept file mean the same file under another name, such as an
    // earlier hard link. It is opened without a lock and, if it is still as scanned, counted as
    // already linked rather than refused.
    if (std::any_of(candidates.cbegin(), candidates.cend(), [&file](const TDuplicateFile* other) {
            return other->Device() == file.Device() && other->Inode == file.Inode;
        })) {
        const TScannedFile same(file, TScannedFile::lkNone);
        return same.State() == sfSame
                   ? Refuse(refusal, krAlreadyLinked,
                            Text("AlreadyLinked", "It is already the kept copy under another "
                                                  "name."))
                   : RefuseFor(same, refusal);
    }
    // The file to replace is held with an exclusive lock through the checks.
    TScannedFile target(file, TScannedFile::lkExclusive);
    if (target.State() == sfGone)
        return Refuse(refusal, krChanged,
                      Text("FileGone", "The file is no longer there, so nothing is replaced."));
    if (target.State() != sfSame)
        return RefuseFor(target, refusal);
    // Read before the bytes are compared, which moves the access time.
    TLinkRecord record;
    int error = 0;
    if (!record.Metadata.Read(target.Fd(), &error))
        return Refuse(refusal, krFailed, SystemErrorText(error), error);
    // Nothing is replaced unless a kept copy of this group is confirmed.
    if (!ConfirmKeptCopy(candidates, kept))
        return RefuseWithoutKeptCopy(refusal);
    struct stat was
    {
    };
    // This device, inode, size and link count describe the checked file; Commit uses them to
    // recognize the name, and they give the freed bytes.
    if (fstat(target.Fd(), &was) != 0)
        return Refuse(refusal, krFailed, SystemErrorText(errno), errno);
    if (!RefuseUnlessSameContent(target, kept, refusal))
        return false;
    const TLinkKind kind = fSettings.Kind;
    record.Path = file.FileName();
    record.Kind = kind;
    record.KeptPath = kept.Path();
    if (FBeforeReplace)
        FBeforeReplace(record.Path);

    TFileReplacement replacement(target.FolderFd(), target.Name());
    struct stat made
    {
    };
    // The clone is made with mode 0600, gets the kept copy's blocks, takes back the replaced
    // file's metadata and is synced before its name can appear. `error` is nonzero only if ApplyTo
    // failed; otherwise errno of the failing call is reported.
    if (kind == TLinkKind::Reflink) {
        // A file of its own that keeps everything of the replaced one but its blocks.
        const TFileDescriptor clone(replacement.CreateFile());
        if (clone.Get() < 0 || ioctl(clone.Get(), FICLONE, kept.Fd()) != 0 ||
            !record.Metadata.ApplyTo(clone.Get(), &error) || fsync(clone.Get()) != 0 ||
            fstat(clone.Get(), &made) != 0)
            return RefuseLink(refusal, kind, error ? error : errno);
    } else {
        // A hard link puts the name on the kept copy's inode, and a symlink points at its path.
        // Here `made` describes the kept copy itself, so Size and ModifiedNs are its own.
        const bool linked = kind == TLinkKind::HardLink
                                ? replacement.CreateHardLink(kept.Fd())
                                : replacement.CreateSymLink(QFile::encodeName(record.KeptPath));
        if (!linked || fstat(kept.Fd(), &made) != 0)
            return RefuseLink(refusal, kind, errno);
    }
    record.Size = made.st_size;
    record.ModifiedNs = Nanoseconds(made.st_mtim);
    struct stat link
    {
    };
    // Without following links, so the recorded inode is the one now under the temporary name: the
    // symlink's own, the kept copy's for a hard link, or the clone's.
    if (fstatat(target.FolderFd(), replacement.TempName().constData(), &link,
                AT_SYMLINK_NOFOLLOW) != 0)
        return Refuse(refusal, krFailed, SystemErrorText(errno), errno);
    record.Device = link.st_dev;
    record.Inode = link.st_ino;

    // The last look before the name changes; the exchange below catches what comes later.
    if (!RefuseIfMovedOrChanged(target, refusal))
        return false;
    // The record is written and synced before the commit, so an undo still finds it if the process
    // stops right after the name changes.
    QString unwritten;
    if (!fJournal.Append(record, &unwritten))
        return Refuse(refusal, krFailed,
                      FormatText(Text("JournalFailed", "The undo journal could not be "
                                                       "written: %s"),
                                 {unwritten}));
    // The exchange accepts only the inode checked above, so a file swapped in since then is put
    // back, not replaced.
    switch (replacement.Commit(was.st_dev, was.st_ino, &error)) {
    case TFileReplacement::rcDone:
        break;
    // The withdrawal's result is not checked; the refusal is reported either way.
    case TFileReplacement::rcRaced:
        fJournal.Withdraw(record.Path);
        return RefuseChanged(refusal);
    case TFileReplacement::rcFailed:
        fJournal.Withdraw(record.Path);
        return Refuse(refusal, krFailed, SystemErrorText(error), error);
    }
    // A file with other names keeps its blocks through them.
    *freed = kind == TLinkKind::Reflink || was.st_nlink <= 1 ? was.st_size : 0;
    // Example: a 4096-byte file with st_nlink 2 frees 0 as a hard link or symlink, while as a
    // reflink it counts 4096.
    return true;
}

void TLinkJob::LinkJob()
{
    Send(rpJobStart, 0);
    Send(rpDeleteStart, static_cast<quintptr>(fFiles.size()));
    // kept is reset whenever Group changes, so each group's rows must arrive together or its kept
    // copy is confirmed again.
    const QList<PFileData> order = InGroupOrder(fFiles);
    TScannedFile kept;
    int keptGroup = 0;
    // After deContinueSilently, later refusals are still counted and summarized, but the window is
    // not asked.
    bool ask = true;
    qsizetype handled = 0;
    for (const PFileData row : order) {
        // Cancel is checked between files; a file already begun is finished.
        if (FCanceled.load())
            break;
        if (row->Group != keptGroup) {
            kept = TScannedFile();
            keptGroup = row->Group;
        }
        const QString path = row->FileData->FileName();
        TRefusal refusal;
        qint64 freed = 0;
        const bool linked = ReplaceFile(*row->FileData, kept, row->Group, &refusal, &freed);
        // A replaced name is no copy of its own any more: the list lets it go as after a removal.
        row->deleted = linked;
        // A name more or less for the kept copy, made and maybe dropped again by this file's
        // hard link, moves its change time; that is no change of its content.
        if (fSettings.Kind == TLinkKind::HardLink && kept.State() == sfSame)
            kept.AcceptOwnChange();
        // Counted before any question, so a file the user stops at counts as handled. Example: 10
        // rows, stop at the 4th, 6 untouched.
        ++handled;
        if (fLog)
            fLog->AddLinkLog(path, LogKind(fSettings.Kind), linked);
        if (linked) {
            ++Linked;
            BytesFreed += freed;
        } else if (refusal.Reason == krAlreadyLinked) {
            ++AlreadyLinked;
            fSummary.Add(refusal.Reason, refusal.Text, path);
        } else {
            ++Refused;
            fSummary.Add(refusal.Reason, refusal.Text, path);
            if (ask) {
                const qintptr answer = Send(rpDeleteFailed, reinterpret_cast<quintptr>(row),
                                            refusal.Text, refusal.Error);
                if (answer == deStop)
                    break;
                ask = answer != deContinueSilently;
            }
        }
        // Every handled file reports progress except one where the user stopped, and only linked
        // files report done.
        Send(rpDeleteFile, 0);
        if (linked)
            Send(rpDeleteDone, 0);
    }
    fSummary.Untouched = static_cast<int>(order.size() - handled);
    // The summary is sent only when something in it is set.
    if (!fSummary.IsEmpty())
        Send(rpDeleteSummary, reinterpret_cast<quintptr>(&fSummary));
    // The bytes ride beside the counts, for the window's status line.
    Send(rpDeleteEnd, PackDeleteCounts(Linked, Refused), {}, BytesFreed);
    Send(rpJobEnd, 0);
}
