/*
 * Keeps one folder open by descriptor, and every later lookup, creation and rename is done
 * relative to that descriptor. Open walks to the parent without untrusted links and creates the
 * last name with mode 0700. It then reopens the folder and refuses it unless the effective user
 * owns it and neither group nor others may write. Finally it records the path the kernel reports
 * for the descriptor. Prepare creates a file and returns its device and inode, which StillHolds
 * later compares with the entry and with the folder found again at RealPath.
 */
#include "CacheFolder.h"

#include "platform/FileDescriptor.h"
#include "platform/NoFollowPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString WalkFault(const TNoFollowError& error)
{
    switch (error.Fault) {
    case nfUntrustedLink:
        return QStringLiteral("the link %1 may be changed by others")
            .arg(QFile::decodeName(error.Link));
    case nfTooManyLinks:
        return QStringLiteral("too many links on the way");
    default:
        return ErrnoText(error.Code);
    }
}

QString KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

} // namespace

TCacheFolder::~TCacheFolder()
{
    Close();
}

void TCacheFolder::Close()
{
    if (fFd >= 0)
        close(fFd);
    fFd = -1;
    fRealPath.clear();
}

QString TCacheFolder::Open(const QString& folder)
{
    Close();
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    const qsizetype slash = native.lastIndexOf('/');
    // Example: "/home/u/.cache/ts" splits into parent "/home/u/.cache" and name "ts". In "/ts" the
    // slash is at 0, so the parent is "/". A relative path or "/" alone gives EINVAL.
    if (!native.startsWith('/') || slash < 0 || slash + 1 == native.size())
        return ErrnoText(EINVAL);
    TNoFollowError error;
    const int parent =
        OpenFolderNoFollow(slash == 0 ? QByteArray("/") : native.left(slash), true, &error);
    if (parent < 0)
        return WalkFault(error);
    // Digests tell what files one has; only the user reads them.
    const int made = mkdirat(parent, native.mid(slash + 1).constData(), 0700);
    // errno is saved before close can change it. An existing entry passes here, because the checks
    // below decide on it.
    const int code = errno;
    close(parent);
    if (made != 0 && code != EEXIST)
        return ErrnoText(code);
    const int fd = OpenFolderNoFollow(native, false, &error);
    if (fd < 0)
        return WalkFault(error);
    struct stat info
    {
    };
    // Anyone else who may write into it could put a link in the database's place between a
    // check and SQLite's open.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        return QStringLiteral("the folder belongs to someone else or others may write to it");
    }
    QByteArray real(4096, Qt::Uninitialized);
    const ssize_t length =
        readlink(DescriptorPath(fd).constData(), real.data(), static_cast<size_t>(real.size()));
    // The descriptor's path is read as a link. A result that fills all 4096 bytes may be cut off,
    // and one that does not start with / is no plain path, so both are refused.
    if (length <= 0 || length >= real.size() || real.at(0) != '/') {
        close(fd);
        return ErrnoText(length < 0 ? errno : ENAMETOOLONG);
    }
    real.truncate(length);
    fFd = fd;
    fRealPath = QFile::decodeName(real);
    return QString();
}

bool TCacheFolder::Writable() const
{
    // SQLite makes its journal files beside the database.
    return fFd >= 0 && access(DescriptorPath(fFd).constData(), W_OK | X_OK) == 0;
}

QString TCacheFolder::Foreign(const QString& name) const
{
    struct stat info
    {
    };
    // With AT_SYMLINK_NOFOLLOW a link is described as itself. Nothing there and a regular file
    // both give an empty result.
    if (fstatat(fFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISREG(info.st_mode))
        return QString();
    return KindOf(info.st_mode);
}

bool TCacheFolder::Exists(const QString& name) const
{
    struct stat info
    {
    };
    // Any error other than ENOENT, such as EACCES, counts as present.
    return fstatat(fFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
           errno != ENOENT;
}

qint64 TCacheFolder::Size(const QString& name) const
{
    struct stat info
    {
    };
    if (fFd < 0 ||
        fstatat(fFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return 0;
    return info.st_size;
}

bool TCacheFolder::Prepare(const QString& name, dev_t* device, ino_t* inode, QString* why) const
{
    // No link is followed and a FIFO does not block the open.
    const int fd = openat(fFd, QFile::encodeName(name).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    // With O_NOFOLLOW a link fails the open. The kind of whatever stands there is named first; the
    // saved errno text is used only for a regular file or nothing.
    if (fd < 0) {
        const int code = errno;
        *why = Foreign(name);
        if (why->isEmpty())
            *why = ErrnoText(code);
        return false;
    }
    struct stat info
    {
    };
    // Only the identity is kept, so the descriptor is closed at once. Something that did open but
    // is not a regular file, such as a device, is refused.
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    if (!regular) {
        *why = KindOf(info.st_mode);
        return false;
    }
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

bool TCacheFolder::StillHolds(const QString& name, dev_t device, ino_t inode) const
{
    struct stat file
    {
    };
    struct stat held
    {
    };
    struct stat named
    {
    };
    // The entry must be the same regular file by device and inode. Also, stat of RealPath, which
    // follows links, must reach the held folder, so a folder moved or replaced at that path fails.
    return fstatat(fFd, QFile::encodeName(name).constData(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(file.st_mode) && file.st_dev == device && file.st_ino == inode &&
           fstat(fFd, &held) == 0 && stat(QFile::encodeName(fRealPath).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool TCacheFolder::Rename(const QString& from, const QString& to) const
{
    return renameat(fFd, QFile::encodeName(from).constData(), fFd,
                    QFile::encodeName(to).constData()) == 0;
}
