#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Where a folder lies inside its file system, whatever path reached it: a symbolic link, a
// bind mount or a second mount of the same file system all lead to one location.
struct TFsLocation
{
    QByteArray FileSystem; // "major:minor" of the mounted file system; empty when unknown
    QByteArray Path;       // from the file system's own root, without a trailing "/" ("" = root)

    bool IsValid() const { return !FileSystem.isEmpty(); }
    // True when `this` is `outer` or lies below it on the same file system.
    bool IsSameOrInside(const TFsLocation& outer) const;
};

// The mounts of this process, read once from /proc/self/mountinfo.
class TMountTable
{
public:
    struct TMount
    {
        QByteArray FileSystem; // "major:minor"
        QByteArray Root;       // the folder of the file system shown at the mount point
        QByteArray MountPoint;
    };

    static TMountTable ForThisSystem();
    // The table of a mountinfo text, for tests.
    static TMountTable FromText(const QByteArray& mountInfo);

    // The location of a path without links ("/" first, as realpath gives it).
    TFsLocation Locate(const QByteArray& canonicalPath) const;
    // The location of any existing path; invalid when it cannot be resolved.
    TFsLocation LocatePath(const QString& path) const;

private:
    QList<TMount> fMounts;
};
