#include "DeletionJob.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "platform/Trash.h"
#include "RemovalProgress.h"
#include "ScannedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

bool Refuse(QString* reason, int* error, const QString& text, int code = 0)
{
    *reason = text;
    *error = code;
    return false;
}

// Why a file the scan found cannot go as it stands now.
bool RefuseFor(const TScannedFile& file, QString* reason, int* error)
{
    switch (file.State()) {
    case sfChanged:
        return Refuse(reason, error,
                      Text("FileChanged", "The file changed after the scan, so it is no longer "
                                          "known to be a copy."));
    case sfFolderChanged:
        return Refuse(reason, error,
                      Text("FolderChanged", "A folder on its path is no longer the one the scan "
                                            "listed (moved, replaced or now a link), so the path "
                                            "is not followed."));
    case sfInUse:
        return Refuse(reason, error, Text("FileInUse", "The file is in use by another process."),
                      EBUSY);
    default:
        return Refuse(reason, error, SystemErrorText(file.Error()), file.Error());
    }
}

} // namespace

bool RecycleFile(const QString& path, QString* reason, int* error)
{
    return DeleteToRecycleBin(path, true, reason, error);
}

TScanMatch FileAsScanned(const TDuplicateFile& file)
{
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
    const TProtectedFolders protection(fSettings.ProtectedFolders);
    if (protection.IsEmpty())
        return;
    for (const PFileData row : std::as_const(fFiles)) {
        if (protection.Protects(row->FileData->FileName())) {
            fProtected.insert(row->FileData);
            // It stays whatever the tick says, so its group keeps it.
            fKept[row->Group].append(row->FileData);
        }
    }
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
        // Nothing is removed for good unless the archive was written and closed.
        TCheckedFiles toArchive;
        for (auto it = fFiles.cbegin(); it != fFiles.cend(); ++it) {
            if (!fProtected.contains(it.value()->FileData))
                toArchive.insert(it.key(), it.value());
        }
        // Only protected files: no archive is needed for what is refused anyway.
        removeFiles = (toArchive.isEmpty() && !fProtected.isEmpty()) ||
                      (fBackup && fBackup(toArchive, fWindow, FCanceled, &fArchived));
        fBackedUp = removeFiles;
        BackupFailed = !removeFiles;
    }
    if (removeFiles)
        DeleteCheckedFiles();
    Send(rpJobEnd, 0);
}

bool TDeletionJob::ConfirmKeptCopy(int group, TScannedFile& kept) const
{
    if (kept.State() == sfSame && kept.NameStillLeadsHere() && kept.Unchanged())
        return true;
    for (const TDuplicateFile* file : fKept.value(group)) {
        TScannedFile candidate(*file, TScannedFile::lkShared);
        if (candidate.State() == sfSame) {
            kept = std::move(candidate);
            return true;
        }
    }
    kept = TScannedFile();
    return false;
}

bool TDeletionJob::RemoveFile(const TDuplicateFile& file, TScannedFile& kept, int group,
                              QString* reason, int* error)
{
    if (fProtected.contains(&file))
        return Refuse(reason, error,
                      Text("Protected", "The file lies in a protected folder: it is always "
                                        "kept."));
    TScannedFile target(file, TScannedFile::lkExclusive);
    if (target.State() == sfGone)
        return true; // removed by other means: nothing left to lose
    if (target.State() != sfSame)
        return RefuseFor(target, reason, error);
    // The kept copy is held with a shared lock while its group's files go, so that a second
    // removal that keeps another copy cannot take this one.
    if (!ConfirmKeptCopy(group, kept))
        return Refuse(reason, error,
                      Text("NoKeptCopy", "No other copy of this file is left as the scan found "
                                         "it, so this one is kept."));
    // A digest taken from the cache may belong to other bytes with the same key (a disk changed
    // elsewhere, numbers reused), so it is checked as the other modes are.
    if (!fSettings.ContentsCompared || file.CachedDigest || kept.Record()->CachedDigest) {
        QString why;
        if (!SameContent(target.Fd(), kept.Fd(), &why))
            return Refuse(reason, error,
                          why.isEmpty() ? Text("NotACopy", "Its content differs from the copy "
                                                           "that is kept, so it is not a copy.")
                                        : why);
    }
    const bool forGood = RemovalWay(fSettings) != rwTrash;
    if (forGood && fBackedUp && !fArchived.contains(&file))
        return Refuse(reason, error,
                      Text("NotInBackup", "It is not in the backup archive, so it is not "
                                          "removed for good."));
    const QString path = file.FileName();
    if (FBeforeRemove)
        FBeforeRemove(path);
    // The name is what goes; it must still lead to the file that was checked.
    if (!target.NameStillLeadsHere() || !target.Unchanged())
        return Refuse(reason, error,
                      Text("FileChanged", "The file changed after the scan, so it "
                                          "is no longer known to be a copy."));
    if (forGood) {
        if (unlinkat(target.FolderFd(), target.Name().constData(), 0) != 0)
            return Refuse(reason, error, SystemErrorText(errno), errno);
        return true;
    }
    TTrashError why;
    if (!MoveToTrashAt(target.FolderFd(), target.Name(), path, &why))
        return Refuse(reason, error, TrashErrorText(why));
    return true;
}

void TDeletionJob::DeleteCheckedFiles()
{
    Send(rpDeleteStart, static_cast<quintptr>(fFiles.size()));
    // Group by group, so that one kept copy at a time is held.
    QList<PFileData> order = fFiles.values();
    std::stable_sort(order.begin(), order.end(),
                     [](PFileData a, PFileData b) { return a->Group < b->Group; });
    TScannedFile kept;
    int keptGroup = 0;
    bool ask = true;
    for (const PFileData row : order) {
        if (FCanceled.load())
            break;
        const QString path = row->FileData->FileName();
        if (row->Group != keptGroup) {
            kept = TScannedFile();
            keptGroup = row->Group;
        }
        QString reason;
        int error = 0;
        const bool removed = RemoveFile(*row->FileData, kept, row->Group, &reason, &error);
        row->deleted = removed;
        if (fLog)
            fLog->AddLog(path, removed);
        if (removed) {
            ++Succeeded;
        } else {
            ++Failed;
            LastFailure = reason;
            if (ask) {
                const qintptr answer =
                    Send(rpDeleteFailed, reinterpret_cast<quintptr>(row), reason, error);
                if (answer == deStop)
                    break;
                if (answer == deContinueSilently)
                    ask = false;
            }
        }
        Send(rpDeleteFile, 0);
        if (removed)
            Send(rpDeleteDone, 0);
    }
    Send(rpDeleteEnd, PackDeleteCounts(Succeeded, Failed));
}
