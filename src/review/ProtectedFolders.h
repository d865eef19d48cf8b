#pragma once

#include <QString>
#include <QStringList>

// The folders whose files are always kept, prepared once so that many paths can be tested.
// A folder covers the paths below it ("/srv/a" covers "/srv/a/x", not "/srv/ab/x"); names are
// compared as cleaned paths, letter case counting. A folder named through a symbolic link
// covers the files under its real path as well.
class TProtectedFolders
{
public:
    TProtectedFolders() = default;
    explicit TProtectedFolders(const QStringList& folders);

    bool IsEmpty() const { return fPrefixes.isEmpty(); }
    bool Protects(const QString& path) const;

private:
    QStringList fPrefixes; // each ends with "/"
};
