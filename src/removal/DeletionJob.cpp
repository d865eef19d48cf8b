#include "DeletionJob.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "RemovalProgress.h"

#include <QFile>
#include <sys/stat.h>

bool RecycleFile(const QString& path, QString* reason, int* error)
{
    return DeleteToRecycleBin(path, true, reason, error);
}

bool DeleteFilePermanently(const QString& path, QString* reason, int* error)
{
    return DeleteFileForced(path, reason, error);
}

TScanMatch FileAsScanned(const TDuplicateFile& file)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(file.FileName()).constData(), &info) != 0)
        return smGone;
    const qint64 modified =
        static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (S_ISREG(info.st_mode) && info.st_size == file.FileSize && modified == file.LastNs)
        return smSame;
    return smChanged;
}

bool StillAsScanned(const TDuplicateFile& file, QString* reason)
{
    if (FileAsScanned(file) != smChanged)
        return true;
    if (reason)
        *reason = Translate(QStringLiteral("Message"), QStringLiteral("FileChanged"),
                            QStringLiteral("The file changed after the scan, so it is no longer "
                                           "known to be a copy."));
    return false;
}

TDeletionJob::TDeletionJob(TCheckedFiles files, TMessagePort window, TDeletionSettings settings,
                           const std::atomic<bool>& canceled, TOperationLog* log,
                           TBackupStep backup)
    : fFiles(std::move(files)), fWindow(std::move(window)), fSettings(std::move(settings)),
      FCanceled(canceled), fLog(log), fBackup(std::move(backup))
{
}

qintptr TDeletionJob::Send(qintptr code, quintptr datum, const QString& text, qint64 value)
{
    return fWindow.Send(WM_REMOVAL_PROGRESS, datum, code, text, value);
}

void TDeletionJob::DeletionJob()
{
    Send(rpJobStart, 0);
    bool removeFiles = true;
    if (!fSettings.RecycleDelete && fSettings.AutoBackup) {
        // Nothing is removed for good unless the archive was written and closed.
        removeFiles = fBackup && fBackup(fFiles, fWindow, FCanceled);
        BackupFailed = !removeFiles;
    }
    if (removeFiles)
        DeleteCheckedFiles();
    Send(rpJobEnd, 0);
}

void TDeletionJob::DeleteCheckedFiles()
{
    Send(rpDeleteStart, static_cast<quintptr>(fFiles.size()));
    bool ask = true;
    for (auto it = fFiles.cbegin(); it != fFiles.cend(); ++it) {
        if (FCanceled.load())
            break;
        const QString& path = it.key();
        const PFileData row = it.value();
        QString reason;
        int error = 0;
        bool removed = false;
        if (StillAsScanned(*row->FileData, &reason)) {
            removed = fSettings.AutoBackup ? DeleteFilePermanently(path, &reason, &error)
                                           : RecycleFile(path, &reason, &error);
        }
        row->deleted = removed;
        if (fLog)
            fLog->AddLog(path, removed);
        if (removed) {
            ++Succeeded;
        } else {
            ++Failed;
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
