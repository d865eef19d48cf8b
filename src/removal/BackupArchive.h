#pragma once

#include "DeletionJob.h"
#include "platform/DateTime.h"

#include <atomic>
#include <functional>
#include <QString>
#include <QStringList>

// Receives the backup's WM_REMOVAL_PROGRESS codes (rpBackupStart ... rpBackupFailed of
// RemovalProgress.h) with their datum; called on the job's thread.
using TBackupProgress = std::function<void(int code, qint64 value)>;

// Where an archive name takes its time and decimal separator from. Empty members mean the
// local clock and the user's locale; tests set them.
struct TBackupNaming
{
    std::function<TDateTime()> Now;
    QString DecimalSeparator;
};

// The id of the ZIP extra field that carries Unix times in whole seconds ("UT").
constexpr quint16 kExtendedTimestampId = 0x5455;
// The id of the ZIP extra field that carries the Unix owner and group ("ux": version 1, then
// the size and little-endian value of the uid, then of the gid), in both headers.
constexpr quint16 kUnixOwnerId = 0x7875;

QString UserDecimalSeparator();
// "TSC45272.73125000.bak": the time as a day count with exactly eight decimals.
QString BackupArchiveName(TDateTime now, const QString& decimalSeparator);

// Packs every file of `files` that is still as the scan found it into one new archive in
// `backupFolder`, which must exist: items named by their full paths, with mode bits and times.
// Progress, in this order: rpBackupStart (files + 2), rpBackupFile for each entry handled (its
// index), rpBackupFailed (0) after a failure, whose text goes to `backerrmsg`, and rpBackupEnd
// (files). True only when the archive is complete under its final name (then `archivePath` holds
// it), or when none of the files is left (no archive is made); `archived` then names the files in
// it. Each file is read through the folders the scan listed, never through a link, and must not
// change while it is read. A failure or a cancel leaves no
// archive and no partial file; cancel reports no failure.
bool BackupScannedFiles(const QList<const TDuplicateFile*>& files, const QString& backupFolder,
                        const std::atomic<bool>& canceled, const TBackupProgress& progress,
                        QString* backerrmsg, const TBackupNaming& naming = {},
                        QString* archivePath = nullptr, TArchivedFiles* archived = nullptr);
// The same for files named by their paths, taken as they are now.
bool BackupCheckedFiles(const QStringList& files, const QString& backupFolder,
                        const std::atomic<bool>& canceled, const TBackupProgress& progress,
                        QString* backerrmsg, const TBackupNaming& naming = {},
                        QString* archivePath = nullptr);
