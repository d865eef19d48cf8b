/*
 * Runs the removal of the ticked files on the job's thread and reports each step to the window.
 * DeletionJob picks the removal way from the settings. For backup-then-for-good, it archives only
 * the files that could still go, and removes anything only when that step succeeds or has nothing
 * to pack. DeleteCheckedFiles walks the files group by group; RemoveFile either refuses a file or
 * unlinks or trashes it. The results are counted, and the window is asked what to do after a
 * failure. An archive from which nothing was removed is deleted at the end.
 */
#include "DeletionJob.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "CopyChecks.h"
#include "platform/Trash.h"
#include "RemovalProgress.h"
#include "ScannedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <unistd.h>

namespace {

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

} // namespace

bool RecycleFile(const QString& path, QString* reason, int* error)
{
    return DeleteToRecycleBin(path, true, reason, error);
}

TScanMatch FileAsScanned(const TDuplicateFile& file)
{
    // The file is opened with lkNone, so this is only a check. sfSame and sfGone map to their own
    // values; every other state, such as in use or unreadable, counts as changed.
    switch (TScannedFile(file, TScannedFile::lkNone).State()) {
    case sfSame:
        return smSame;
    case sfGone:
        return smGone;
    default:
        return smChanged;
    }
}

TRemovalWay RemovalWay(const TDeletionSettings& settings)
{
    // ForGoodWithoutBackup overrides both switches. After that, AutoBackup alone decides:
    // RecycleDelete is never read here, so trash is simply the remaining case.
    if (settings.ForGoodWithoutBackup)
        return rwForGood;
    // Whoever turned the backup on expects one, also with the trash switch on as well.
    return settings.AutoBackup ? rwBackupThenForGood : rwTrash;
}

TDeletionJob::TDeletionJob(TCheckedFiles files, TKeptCopies kept, TMessagePort window,
                           TDeletionSettings settings, const std::atomic<bool>& canceled,
                           TOperationLog* log, TBackupStep backup)
    : fFiles(std::move(files)), fKept(std::move(kept)), fWindow(std::move(window)),
      fSettings(std::move(settings)), FCanceled(canceled), fLog(log), fBackup(std::move(backup))
{
    // Protected files are taken out in the constructor, so fKept already counts them before
    // FilesToArchive and RemoveFile run.
    fProtected = TakeProtectedFiles(fFiles, fSettings.ProtectedFolders, fKept);
}

qintptr TDeletionJob::Send(qintptr code, quintptr datum, const QString& text, qint64 value)
{
    return fWindow.Send(WM_REMOVAL_PROGRESS, datum, code, text, value);
}

void TDeletionJob::DeletionJob()
{
    Send(rpJobStart, 0);
    bool removeFiles = true;
    if (RemovalWay(fSettings) == rwBackupThenForGood) {
        // Nothing is removed for good unless the archive was written and closed. Files that
        // are refused anyway need no archive; when none is left, none is made.
        const TCheckedFiles toArchive = FilesToArchive();
        // With nothing to archive, the backup step is not called and removal goes ahead. With
        // files to archive but no step set, this counts as a failed backup. Once fBackedUp is
        // true, RemoveFile insists that each file removed for good is in Archived.
        removeFiles = toArchive.isEmpty() ||
                      (fBackup && fBackup(toArchive, fWindow, FCanceled, &fBackupOutcome));
        fBackedUp = removeFiles;
        BackupFailed = !removeFiles;
    }
    if (removeFiles)
        DeleteCheckedFiles();
    // This runs even when removal was skipped, so a written archive whose files all stayed is
    // removed again.
    DropUnusedArchive();
    Send(rpJobEnd, 0);
}

TCheckedFiles TDeletionJob::FilesToArchive() const
{
    // Caches, per group, whether any kept copy is still as the scan found it. Each group's kept
    // files are then opened once rather than once per ticked file.
    QHash<int, bool> keepsCopy;
    TCheckedFiles files;
    for (auto it = fFiles.cbegin(); it != fFiles.cend(); ++it) {
        const PFileData row = it.value();
        if (fProtected.contains(row->FileData))
            continue;
        auto known = keepsCopy.constFind(row->Group);
        if (known == keepsCopy.cend()) {
            const QList<const TDuplicateFile*> kept = fKept.value(row->Group);
            known = keepsCopy.insert(
                row->Group, std::any_of(kept.cbegin(), kept.cend(), [](const TDuplicateFile* file) {
                    return FileAsScanned(*file) == smSame;
                }));
        }
        if (known.value())
            files.insert(it.key(), row);
    }
    return files;
}

void TDeletionJob::DropUnusedArchive()
{
    // Nothing is dropped when no archive was made or when at least one archived file was removed.
    if (fBackupOutcome.ArchivePath.isEmpty() || fArchivedRemoved > 0)
        return;
    // The path is cleared only when the unlink succeeds; after a failed unlink, ArchivePath still
    // names the archive.
    if (unlink(QFile::encodeName(fBackupOutcome.ArchivePath).constData()) == 0)
        fBackupOutcome.ArchivePath.clear();
}

bool TDeletionJob::RemoveFile(const TDuplicateFile& file, TScannedFile& kept, int group,
                              TRefusal* refusal)
{
    if (fProtected.contains(&file))
        return RefuseProtected(refusal);
    // The target is opened with lkExclusive, while kept copies are opened with lkShared.
    TScannedFile target(file, TScannedFile::lkExclusive);
    if (target.State() == sfGone)
        return true; // removed by other means: nothing left to lose
    if (target.State() != sfSame)
        return RefuseFor(target, refusal);
    // The kept copy is held with a shared lock while its group's files go, so that a second
    // removal that keeps another copy cannot take this one.
    if (!ConfirmKeptCopy(fKept.value(group), kept))
        return RefuseWithoutKeptCopy(refusal);
    if (fSettings.CompareBytes && !RefuseUnlessSameContent(target, kept, refusal))
        return false;
    // Both rwForGood and rwBackupThenForGood delete the file for good; only rwTrash moves it to
    // the trash.
    const bool forGood = RemovalWay(fSettings) != rwTrash;
    // After a backup, a file that is missing from the archive stays. With rwForGood, fBackedUp is
    // false, so no archive is required.
    if (forGood && fBackedUp && !fBackupOutcome.Archived.contains(&file))
        return Refuse(refusal, krNotInBackup,
                      Text("NotInBackup", "It is not in the backup archive, so it is not "
                                          "removed for good."));
    const QString path = file.FileName();
    // The hook runs after every check and lock but before the name is checked again on the next
    // step, so a change made there is still caught.
    if (FBeforeRemove)
        FBeforeRemove(path);
    // The name is what goes; it must still lead to the file that was checked.
    if (!RefuseIfMovedOrChanged(target, refusal))
        return false;
    if (forGood) {
        // The file is unlinked relative to the folder descriptor the check opened, using the
        // recorded name, so its path is not resolved again.
        if (unlinkat(target.FolderFd(), target.Name().constData(), 0) != 0)
            return Refuse(refusal, krFailed, SystemErrorText(errno), errno);
        return true;
    }
    TTrashError why;
    if (!MoveToTrashAt(target.FolderFd(), target.Name(), path, &why))
        return Refuse(refusal, krFailed, TrashErrorText(why));
    return true;
}

void TDeletionJob::DeleteCheckedFiles()
{
    Send(rpDeleteStart, static_cast<quintptr>(fFiles.size()));
    const QList<PFileData> order = InGroupOrder(fFiles);
    // `kept` carries over from row to row within a group and is reset when the group changes. Each
    // group's kept copy is therefore confirmed afresh.
    TScannedFile kept;
    // Starting at 0 is harmless when the first group is 0, because `kept` is already empty then.
    int keptGroup = 0;
    bool ask = true;
    qsizetype handled = 0;
    for (const PFileData row : order) {
        // Cancel is checked before each file; the rows not reached are counted as Untouched.
        if (FCanceled.load())
            break;
        const QString path = row->FileData->FileName();
        if (row->Group != keptGroup) {
            kept = TScannedFile();
            keptGroup = row->Group;
        }
        TRefusal refusal;
        const bool removed = RemoveFile(*row->FileData, kept, row->Group, &refusal);
        row->deleted = removed;
        ++handled;
        if (fLog)
            fLog->AddLog(path, removed);
        if (removed) {
            ++Succeeded;
            if (fBackupOutcome.Archived.contains(row->FileData))
                ++fArchivedRemoved;
        } else {
            ++Failed;
            LastFailure = refusal.Text;
            fSummary.Add(refusal.Reason, refusal.Text, path);
            // The window's answer deStop ends the loop. deContinueSilently stops the questions,
            // but later failures are still counted and summarized.
            if (ask) {
                const qintptr answer = Send(rpDeleteFailed, reinterpret_cast<quintptr>(row),
                                            refusal.Text, refusal.Error);
                if (answer == deStop)
                    break;
                if (answer == deContinueSilently)
                    ask = false;
            }
        }
        // rpDeleteFile follows every handled file, and rpDeleteDone follows only a removal.
        Send(rpDeleteFile, 0);
        if (removed)
            Send(rpDeleteDone, 0);
    }
    // For example, with 10 rows and a stop after 4, Untouched is 6.
    fSummary.Untouched = static_cast<int>(order.size() - handled);
    if (!fSummary.IsEmpty())
        Send(rpDeleteSummary, reinterpret_cast<quintptr>(&fSummary));
    // Succeeded and Failed travel together in one packed datum.
    Send(rpDeleteEnd, PackDeleteCounts(Succeeded, Failed));
}
