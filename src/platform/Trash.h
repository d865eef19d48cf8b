#pragma once

#include <QString>

// Why an item could not go to the trash; the caller words it in the user's language.
enum TTrashFault
{
    tfNone,
    tfSystem,       // Detail: the system's text
    tfNoDataFolder, // the user's data folder is unknown
    tfHomeTrash,    // the home trash cannot be made
    tfNoTrash,      // Detail: the mount point no trash serves
    tfInfoFile,     // the trash information cannot be written
    tfTooMany,      // every name for the item is taken
    tfStillThere,   // the item did not leave its place
};

struct TTrashError
{
    TTrashFault Fault = tfNone;
    QString Detail;
};

// Moves a file or folder into the freedesktop.org trash: the home trash when it lies on the
// same file system, else the trash of its own mount. Never deletes instead: when no trash can
// take the item it stays where it is and `error` says why.
bool MoveToTrash(const QString& path, TTrashError* error = nullptr);
// The same for the entry `name` of the open folder `folderFd`, moved by descriptor so that no
// link or swapped folder on the way is followed; `path` is its full path, which the trash
// records and which finds the trash of its mount.
bool MoveToTrashAt(int folderFd, const QByteArray& name, const QString& path,
                   TTrashError* error = nullptr);
