/*
 * Moves an item into the freedesktop.org trash of its file system. FindTrash picks the trash by
 * the item's device: the home trash under the data folder when they match, otherwise
 * `$topdir/.Trash/$uid` when `.Trash` is a sticky folder, otherwise `$topdir/.Trash-$uid`. It
 * creates the trash folders as private folders. WriteInfoFile then claims a name by creating its
 * `.trashinfo` file exclusively. Only after that does MoveToTrashAt rename the entry into `files/`
 * by descriptor, and it deletes the info file again if the rename fails.
 */
#include "Trash.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TTrashFolder
{
    QString Root;   // holds files/ and info/
    QString TopDir; // the mount point, for relative Path= entries; empty for the home trash
};

// Always returns false, so callers can write `return SetError(...)`; a null `error` records
// nothing.
bool SetError(TTrashError* error, TTrashFault fault, const QString& detail = {})
{
    if (error)
        *error = {fault, detail};
    return false;
}

bool SetSystemError(TTrashError* error)
{
    return SetError(error, tfSystem, QString::fromLocal8Bit(std::strerror(errno)));
}

// Uses lstat, so a link reports the device it lies on, not that of its target.
bool DeviceOf(const QByteArray& path, dev_t* device)
{
    struct stat info
    {
    };
    if (lstat(path.constData(), &info) != 0)
        return false;
    *device = info.st_dev;
    return true;
}

// The nearest folder at or above `path` that exists; used before the home trash exists.
QString ExistingAncestor(QString path)
{
    // Example: for `/home/u/.local/share` with `.local` missing, this returns `/home/u`.
    while (!path.isEmpty() && !QFileInfo::exists(path))
        path = QFileInfo(path).path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString MountPointOf(const QString& path, dev_t device)
{
    // Starts from the folder holding the item and climbs while the parent has the same device.
    // Example: `/mnt/usb/a/b`, with `/mnt` on another device, yields `/mnt/usb`. It stops early if
    // a parent cannot be looked at.
    QString current = QFileInfo(path).absolutePath();
    while (current != u"/") {
        const QString parent = QFileInfo(current).path();
        dev_t parentDevice = 0;
        if (!DeviceOf(QFile::encodeName(parent), &parentDevice) || parentDevice != device)
            break;
        current = parent;
    }
    return current;
}

bool MakePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted only if lstat shows a real folder, not a link, owned by the
    // current user.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    return lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid();
}

bool PrepareTrash(const TTrashFolder& trash)
{
    return MakePrivateFolder(trash.Root) &&
           MakePrivateFolder(trash.Root + QStringLiteral("/files")) &&
           MakePrivateFolder(trash.Root + QStringLiteral("/info"));
}

bool FindTrash(const QString& path, dev_t device, TTrashFolder* trash, TTrashError* error)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        return SetError(error, tfNoDataFolder);
    dev_t homeDevice = 0;
    // A failure of the home trash reports tfHomeTrash and does not fall back to a trash on the
    // mount.
    if (DeviceOf(QFile::encodeName(ExistingAncestor(dataHome)), &homeDevice) &&
        homeDevice == device) {
        QDir().mkpath(dataHome);
        *trash = {dataHome + QStringLiteral("/Trash"), QString()};
        if (PrepareTrash(*trash))
            return true;
        return SetError(error, tfHomeTrash);
    }
    const QString topDir = MountPointOf(path, device);
    const QString uid = QString::number(getuid());
    // $topdir/.Trash/$uid counts only when .Trash is a real sticky folder.
    struct stat shared
    {
    };
    const QString sharedTrash = topDir + QStringLiteral("/.Trash");
    if (lstat(QFile::encodeName(sharedTrash).constData(), &shared) == 0 &&
        S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        *trash = {sharedTrash + QLatin1Char('/') + uid, topDir};
        // If the shared trash cannot be prepared, the search falls through to `.Trash-$uid`.
        if (PrepareTrash(*trash))
            return true;
    }
    *trash = {topDir + QStringLiteral("/.Trash-") + uid, topDir};
    if (PrepareTrash(*trash))
        return true;
    return SetError(error, tfNoTrash, topDir);
}

// Creates the info file with a name no other item uses; returns the name chosen.
QString WriteInfoFile(const TTrashFolder& trash, const QString& path, TTrashError* error)
{
    const QString baseName = QFileInfo(path).fileName();
    // Path= is absolute for the home trash and relative to the mount otherwise. Example: top dir
    // `/mnt/usb` and item `/mnt/usb/a b` give `a%20b`. Under `/` only the leading slash is
    // dropped.
    QString entryPath = path;
    if (!trash.TopDir.isEmpty() && trash.TopDir != u"/")
        entryPath = path.mid(trash.TopDir.size() + 1);
    else if (!trash.TopDir.isEmpty())
        entryPath = path.mid(1);
    const QByteArray content =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(entryPath, "/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        "\n";
    // Names are tried in turn: the base name, then `base.2` up to `base.9999`. O_EXCL makes
    // creating the info file the act that reserves a name.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name =
            attempt == 1 ? baseName : baseName + QStringLiteral(".%1").arg(attempt);
        const QByteArray infoPath = QFile::encodeName(trash.Root + QStringLiteral("/info/") + name +
                                                      QStringLiteral(".trashinfo"));
        const int fd = open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            SetSystemError(error);
            return {};
        }
        // A short write counts as a failure, and the partial info file is removed.
        const bool written =
            write(fd, content.constData(), size_t(content.size())) == content.size();
        if (close(fd) != 0 || !written) {
            unlink(infoPath.constData());
            SetError(error, tfInfoFile);
            return {};
        }
        // A leftover item of the same name in files/ means the name is taken after all.
        struct stat existing
        {
        };
        const QByteArray target = QFile::encodeName(trash.Root + QStringLiteral("/files/") + name);
        if (lstat(target.constData(), &existing) == 0) {
            unlink(infoPath.constData());
            continue;
        }
        return name;
    }
    SetError(error, tfTooMany);
    return {};
}

} // namespace

bool MoveToTrashAt(int folderFd, const QByteArray& name, const QString& path,
                   TTrashError* error)
{
    struct stat item
    {
    };
    // AT_SYMLINK_NOFOLLOW makes the entry's own device choose the trash, so a link is trashed as a
    // link.
    if (fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return SetSystemError(error);
    TTrashFolder trash;
    if (!FindTrash(path, item.st_dev, &trash, error))
        return false;
    const QByteArray files = QFile::encodeName(trash.Root + QStringLiteral("/files"));
    // O_NOFOLLOW makes the open fail if `files` has been replaced by a link.
    const int filesFd = open(files.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (filesFd < 0)
        return SetSystemError(error);
    const QString trashName = WriteInfoFile(trash, path, error);
    if (trashName.isEmpty()) {
        close(filesFd);
        return false;
    }
    const QByteArray infoPath = QFile::encodeName(trash.Root + QStringLiteral("/info/") +
                                                  trashName + QStringLiteral(".trashinfo"));
    const QByteArray target = QFile::encodeName(trashName);
    // RENAME_NOREPLACE makes the rename fail rather than overwrite anything that appeared under
    // the reserved name.
    int moved = renameat2(folderFd, name.constData(), filesFd, target.constData(),
                          RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) // file systems without the flag;
        moved = renameat(folderFd, name.constData(), filesFd, target.constData()); // name is ours
    // Kept because close may change errno before it is reported.
    const int code = errno;
    close(filesFd);
    if (moved != 0) {
        // Removes the info file so no entry describes an item that never arrived.
        unlink(infoPath.constData());
        errno = code;
        return SetSystemError(error);
    }
    return true;
}

bool MoveToTrash(const QString& path, TTrashError* error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray native = QFile::encodeName(absolute);
    const qsizetype slash = native.lastIndexOf('/');
    // Example: `/a` splits into folder `/` and name `a`. Links in the folder part are followed;
    // only the last entry is opened without following.
    const QByteArray folder = slash > 0 ? native.left(slash) : QByteArray("/");
    const int folderFd = open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return SetSystemError(error);
    const bool moved = MoveToTrashAt(folderFd, native.mid(slash + 1), absolute, error);
    close(folderFd);
    if (!moved)
        return false;
    struct stat left
    {
    };
    // Even after a successful rename the path is checked again, and tfStillThere is reported if
    // something is still there.
    if (lstat(native.constData(), &left) == 0)
        return SetError(error, tfStillThere);
    return true;
}
