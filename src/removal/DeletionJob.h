#pragma once

#include "platform/WindowMessage.h"
#include "review/ResultRows.h"

#include <atomic>
#include <functional>
#include <QString>

class TOperationLog;

// How a deletion goes: to the trash, or for good after a backup archive.
struct TDeletionSettings
{
    bool RecycleDelete = true;
    bool AutoBackup = false;
    QString BackupFolder;
};

// Packs the files into an archive before they are removed for good; true when the archive
// was written. Reports through the window as the backup codes say.
using TBackupStep = std::function<bool(const TCheckedFiles& files, const TMessagePort& window,
                                       const std::atomic<bool>& canceled)>;

// The removal of the ticked files, run on its own thread. Everything it does is reported to
// the window through WM_REMOVAL_PROGRESS, which is sent, so the window sees it in order.
class TDeletionJob
{
public:
    TDeletionJob(TCheckedFiles files, TMessagePort window, TDeletionSettings settings,
                 const std::atomic<bool>& canceled, TOperationLog* log, TBackupStep backup);

    // The whole job: start, the backup when the settings ask for it, the removal, end.
    void DeletionJob();
    void DeleteCheckedFiles();

    int Succeeded = 0;
    int Failed = 0;
    bool BackupFailed = false;

private:
    qintptr Send(qintptr code, quintptr datum, const QString& text = {}, qint64 value = 0);

    TCheckedFiles fFiles;
    TMessagePort fWindow;
    TDeletionSettings fSettings;
    const std::atomic<bool>& FCanceled;
    TOperationLog* fLog;
    TBackupStep fBackup;
};

// Moves one file to the trash; a path that is gone counts as removed. False with a reason
// when the file is in use or no trash can take it; it is never deleted for good instead.
bool RecycleFile(const QString& path, QString* reason = nullptr, int* error = nullptr);
// Deletes one file for good; a path that is gone counts as removed.
bool DeleteFilePermanently(const QString& path, QString* reason = nullptr, int* error = nullptr);
// Whether the file is still the one the scan found (size and modification time); a file that
// is gone counts as unchanged, since there is nothing left to lose.
bool StillAsScanned(const TDuplicateFile& file, QString* reason = nullptr);

enum TScanMatch
{
    smGone,    // nothing at the path any more
    smSame,    // size and modification time as the scan found them
    smChanged, // something else is there now
};
TScanMatch FileAsScanned(const TDuplicateFile& file);
