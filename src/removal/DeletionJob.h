#pragma once

#include "platform/WindowMessage.h"
#include "RemovalSummary.h"
#include "review/ProtectedFolders.h"
#include "review/ResultRows.h"

#include <atomic>
#include <functional>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class TOperationLog;
class TScannedFile;

// How a deletion goes: to the trash, or for good after a backup archive. Auto backup means
// a backup, then removal for good, whatever the trash switch says.
struct TDeletionSettings
{
    bool RecycleDelete = true;
    bool AutoBackup = false;
    QString BackupFolder;
    // For good without a backup: the command line's explicit choice; the window never asks it.
    bool ForGoodWithoutBackup = false;
    // Files under these folders never go and are never archived, also when ticked by hand;
    // they still count as the copies their groups keep.
    QStringList ProtectedFolders = {};
    // Whether a file must still equal its kept copy byte for byte before it goes. Off for
    // similar pictures, which look alike but are no copies; every other check stays.
    bool CompareBytes = true;
};

// What a deletion with these settings does with each file.
enum TRemovalWay
{
    rwTrash,             // moved to the trash
    rwBackupThenForGood, // archived, then removed for good
    rwForGood,           // removed for good, no archive
};
TRemovalWay RemovalWay(const TDeletionSettings& settings);

// Group number -> the files that group keeps (its files not ticked for removal).
using TKeptCopies = QHash<int, QList<const TDuplicateFile*>>;

// The files an archive holds, as the backup step read them.
using TArchivedFiles = QSet<const TDuplicateFile*>;

// What the backup step made: the files in the archive and its path (empty when it made none).
struct TBackupOutcome
{
    TArchivedFiles Archived;
    QString ArchivePath;
};

// Packs the files into an archive before they are removed for good; true when the archive
// was written, or when none of the files was left to pack. Reports through the window as the
// backup codes say.
using TBackupStep = std::function<bool(const TCheckedFiles& files, const TMessagePort& window,
                                       const std::atomic<bool>& canceled, TBackupOutcome* outcome)>;

// Why one file stays, as RemoveFile found it.
struct TRefusal
{
    TKeepReason Reason = krFailed;
    QString Text;
    int Error = 0; // the system's error code, where it gave one
};

// The removal of the ticked files, run on its own thread. Everything it does is reported to
// the window through WM_REMOVAL_PROGRESS, which is sent, so the window sees it in order.
class TDeletionJob
{
public:
    TDeletionJob(TCheckedFiles files, TKeptCopies kept, TMessagePort window,
                 TDeletionSettings settings, const std::atomic<bool>& canceled, TOperationLog* log,
                 TBackupStep backup);

    // The whole job: start, the backup when the settings ask for it, the removal, end.
    void DeletionJob();
    void DeleteCheckedFiles();

    int Succeeded = 0;
    int Failed = 0;
    bool BackupFailed = false;
    QString LastFailure; // why the last file that failed stayed
    // Every file that stayed, by reason; sent to the window with rpDeleteSummary.
    const TRemovalSummary& Summary() const { return fSummary; }
    // Runs on the job's thread once a file and its kept copy are checked and locked, right
    // before the file goes; lets tests change the tree at that exact point.
    std::function<void(const QString& path)> FBeforeRemove;

private:
    qintptr Send(qintptr code, quintptr datum, const QString& text = {}, qint64 value = 0);
    bool RemoveFile(const TDuplicateFile& file, TScannedFile& kept, int group, TRefusal* refusal);
    // The ticked files worth an archive: not protected, and their group still keeps a copy.
    TCheckedFiles FilesToArchive() const;
    // An archive from which no file went holds nothing that is gone; it goes again.
    void DropUnusedArchive();

    TCheckedFiles fFiles;
    TKeptCopies fKept;
    TMessagePort fWindow;
    TDeletionSettings fSettings;
    const std::atomic<bool>& FCanceled;
    TOperationLog* fLog;
    TBackupStep fBackup;
    TBackupOutcome fBackupOutcome;
    bool fBackedUp = false;
    int fArchivedRemoved = 0; // files of the archive that went
    TRemovalSummary fSummary;
    QSet<const TDuplicateFile*> fProtected; // the ticked files under a protected folder
};

// Moves one file to the trash; a path that is gone counts as removed. False with a reason
// when the file is in use or no trash can take it; it is never deleted for good instead.
bool RecycleFile(const QString& path, QString* reason = nullptr, int* error = nullptr);

enum TScanMatch
{
    smGone,    // nothing at the path any more
    smSame,    // the file the scan found, unchanged
    smChanged, // something else is there now, or it cannot be checked
};
TScanMatch FileAsScanned(const TDuplicateFile& file);
