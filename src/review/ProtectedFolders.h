#pragma once

#include "platform/MountTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The folders whose files are always kept, prepared once so that many paths can be tested.
// A folder covers the paths below it ("/srv/a" covers "/srv/a/x", not "/srv/ab/x"); names are
// compared as cleaned paths, letter case counting. A folder also covers its files however they
// are reached: through a symbolic link, a bind mount or another mount of its file system.
class TProtectedFolders
{
public:
    TProtectedFolders() = default;
    explicit TProtectedFolders(const QStringList& folders);

    bool IsEmpty() const { return fPrefixes.isEmpty(); }
    bool Protects(const QString& path) const;

private:
    bool FolderLiesInside(const QString& folder) const;

    QStringList fPrefixes; // each ends with "/"
    QList<TFsLocation> fLocations;
    TMountTable fMounts;
    // Folder -> whether it lies in a protected folder; many files share a folder.
    mutable QHash<QString, bool> fFolderVerdicts;
};
