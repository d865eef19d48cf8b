#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One file a backup archive holds.
struct TArchiveEntry
{
    QString name; // the full path it goes back to
    qint64 size = 0;
    quint32 crc = 0;
    QString fault; // why a restore refuses the name; empty when it is fine
};

struct TArchiveContents
{
    QString error; // empty when the archive could be read
    QList<TArchiveEntry> files; // folder items are left out
};

// What an archive holds, read from its directory (the contents are not unpacked).
TArchiveContents ReadArchiveContents(const QString& archive);

// What a restore would meet at an entry's path now.
enum TRestoreTarget
{
    rtFree,     // nothing there: the file is written
    rtSame,     // the same content is there already: nothing changes
    rtReplaced, // another file is there: it goes to the trash for the restored one
    rtBlocked,  // a folder, link or other non-file is there: the restore of the entry fails
};
// Reads the file found at the entry's path to compare its checksum.
TRestoreTarget RestoreTargetOf(const TArchiveEntry& entry);
