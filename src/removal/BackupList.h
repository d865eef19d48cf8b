#pragma once

#include "platform/DateTime.h"

#include <QList>
#include <QString>

// One backup archive of the restore list.
struct TNodeData
{
    QString caption;  // the backup's date and time: short date and long time of the user
    QString filename; // full path of the archive
    qint64 filesize = 0;
    TDateTime stamp = 0;   // the time its name holds
    qint64 itemCount = -1; // -1 when the archive cannot be read
};

// The time an archive name holds, by the naming rule of the backups ("TSC", day count with the
// given decimal separator, ".bak"); false for every other name.
bool ParseBackupArchiveName(const QString& name, const QString& decimalSeparator, TDateTime* stamp);
QString BackupCaption(TDateTime stamp);

// The archives in `folder`, in the order the file system gives them. An archive keeps the
// decimal separator of the locale it was written under, so names with "." and "," are listed
// whatever the locale is now, and so are those with `userSeparator` (the user's by default).
QList<TNodeData> ListBackupArchives(const QString& folder);
QList<TNodeData> ListBackupArchives(const QString& folder, const QString& userSeparator);
