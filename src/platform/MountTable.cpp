/*
 * Reads the process's mount table and maps a path to the file system holding it and the path
 * inside that file system. FromText parses the mountinfo lines, and Locate picks the deepest mount
 * point above a path. LocatePath first resolves links with realpath, so any route to a folder
 * gives the same location.
 */
#include "MountTable.h"

#include "SmallFile.h"

#include <climits>
#include <cstdlib>
#include <QFile>

namespace {

// mountinfo writes space, tab, newline and backslash in paths as three octal digits.
QByteArray Unescaped(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The test needs three characters after the backslash. For example, "\040" becomes a
        // space, and a backslash near the end is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code >= 0 && code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

bool IsSameOrBelow(const QByteArray& inner, const QByteArray& outer)
{
    // A root mount point holds every absolute path.
    if (outer.isEmpty() || outer == "/")
        return inner.startsWith('/') || inner.isEmpty();
    // "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    return inner.startsWith(outer) &&
           (inner.size() == outer.size() || inner.at(outer.size()) == '/');
}

QByteArray WithoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    // "/" and "" both turn into empty, which stands for the root, and "/x//" turns into "/x".
    return path == "/" ? QByteArray() : path;
}

} // namespace

bool TFsLocation::IsSameOrInside(const TFsLocation& outer) const
{
    if (!IsValid() || FileSystem != outer.FileSystem)
        return false;
    // An outer location at the root of the same file system holds everything on it.
    if (outer.Path.isEmpty())
        return true;
    return Path.startsWith(outer.Path) &&
           (Path.size() == outer.Path.size() || Path.at(outer.Path.size()) == '/');
}

TMountTable TMountTable::FromText(const QByteArray& mountInfo)
{
    TMountTable table;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options ...
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // Fields 2, 3 and 4 are major:minor, the root and the mount point. Short lines, such as
        // the empty one after the last newline, are skipped.
        table.fMounts.append({fields[2], Unescaped(fields[3]), Unescaped(fields[4])});
    }
    return table;
}

TMountTable TMountTable::ForThisSystem()
{
    QByteArray text;
    // A failed read gives an empty table, and every location found in it is then invalid.
    if (ReadSmallFile(QStringLiteral("/proc/self/mountinfo"), 16 * 1024 * 1024, &text) !=
        TSmallFileRead::Read)
        return {};
    return FromText(text);
}

TFsLocation TMountTable::Locate(const QByteArray& canonicalPath) const
{
    // The deepest mount point above the path; of mounts on one point the last is on top.
    const TMount* best = nullptr;
    for (const TMount& mount : fMounts) {
        // Using >= lets a later mount on the same point win.
        if (IsSameOrBelow(canonicalPath, mount.MountPoint) &&
            (!best || mount.MountPoint.size() >= best->MountPoint.size()))
            best = &mount;
    }
    if (!best)
        return {};
    const QByteArray point = WithoutTrailingSlash(best->MountPoint);
    const QByteArray rest = canonicalPath.mid(point.size());
    // Mount "/home" with root "/@home" and path "/home/u/docs": the point is "/home", the rest is
    // "/u/docs", and the result is "/@home/u/docs". For a "/" mount, the point is empty and the
    // whole path is the rest.
    return {best->FileSystem, WithoutTrailingSlash(WithoutTrailingSlash(best->Root) + rest)};
}

TFsLocation TMountTable::LocatePath(const QString& path) const
{
    char resolved[PATH_MAX];
    // realpath resolves every symbolic link, so Locate sees a canonical path.
    if (!realpath(QFile::encodeName(path).constData(), resolved))
        return {};
    return Locate(QByteArray(resolved));
}
