/*
 * Adapts BackupScannedFiles to the deletion job's TBackupStep. The returned step passes on the
 * ticked files' records in the map's order, turns each progress code into a WM_REMOVAL_PROGRESS
 * message to the window, and fills the outcome with the archive path and the archived files.
 */
#include "BackupStep.h"

#include "BackupArchive.h"
#include "RemovalProgress.h"

TBackupStep BackupStepTo(const QString& backupFolder)
{
    return [backupFolder](const TCheckedFiles& files, const TMessagePort& window,
                          const std::atomic<bool>& canceled, TBackupOutcome* outcome) {
        const QList<PFileData> rows = files.values();
        QList<const TDuplicateFile*> records;
        records.reserve(rows.size());
        for (const PFileData row : rows)
            records.append(row->FileData);
        QString backerrmsg;
        auto progress = [&](int code, qint64 value) {
            quintptr datum = static_cast<quintptr>(value);
            QString text;
            // Records were built in the order of `rows`, so the index of an rpBackupFile code maps
            // back to its row pointer, and that pointer is sent instead. Other codes send their
            // value as the datum.
            if (code == rpBackupFile && value >= 0 && value < rows.size())
                datum = reinterpret_cast<quintptr>(rows.at(value));
            // The backup writes its text to `backerrmsg` before it reports rpBackupFailed, so the
            // text can be attached to that code here.
            if (code == rpBackupFailed)
                text = backerrmsg;
            window.Send(WM_REMOVAL_PROGRESS, datum, code, text);
        };
        return BackupScannedFiles(records, backupFolder, canceled, progress, &backerrmsg, {},
                                  &outcome->ArchivePath, &outcome->Archived);
    };
}
