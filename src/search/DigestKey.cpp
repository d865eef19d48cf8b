#include "DigestKey.h"

#include "ScannedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Linux 6.8 and later number mounts without ever reusing a number until the next boot; the
// plain mount id is reused at once, so a file system mounted again would get the same one.
// Older kernels ignore the request.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

namespace {

qint64 Nanoseconds(const statx_timestamp& time)
{
    return static_cast<qint64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Closes a descriptor this file opened.
class TOwnedFd
{
public:
    explicit TOwnedFd(int fd) : fFd(fd) {}
    ~TOwnedFd()
    {
        if (fFd >= 0)
            close(fFd);
    }
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;
    int Get() const { return fFd; }

private:
    int fFd;
};

// A file's own mount, for one that is not on its folder's device.
std::optional<TMountIdentity> FileMount(const TDuplicateFile& file)
{
    const TFolderEntry* folder = file.Folder();
    const QByteArray path = folder->NativePath + file.Name();
    const TOwnedFd fd(open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    TMountIdentity mount;
    quint64 device = 0;
    quint64 inode = 0;
    if (fd.Get() < 0 || !MountIdentityOf(fd.Get(), &mount, &device, &inode) ||
        device != file.Device() || inode != file.Inode)
        return std::nullopt;
    return mount;
}

} // namespace

bool MountIdentityOf(int fd, TMountIdentity* mount, quint64* device, quint64* inode)
{
    struct statx info
    {
    };
    struct statfs fileSystem
    {
    };
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
              STATX_INO | STATX_MNT_ID | STATX_MNT_ID_UNIQUE, &info) != 0 ||
        fstatfs(fd, &fileSystem) != 0)
        return false;
    *device = makedev(info.stx_dev_major, info.stx_dev_minor);
    *inode = info.stx_ino;
    mount->Mount =
        (info.stx_mask & (STATX_MNT_ID | STATX_MNT_ID_UNIQUE)) != 0 ? info.stx_mnt_id : 0;
    mount->FileSystem = quint64{static_cast<quint32>(fileSystem.f_fsid.__val[0])} << 32 |
                        static_cast<quint32>(fileSystem.f_fsid.__val[1]);
    return true;
}

bool DigestKeyOfPath(const QString& path, TDigestKey* key)
{
    const TOwnedFd fd(open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct statx info
    {
    };
    TMountIdentity mount;
    quint64 device = 0;
    quint64 inode = 0;
    if (fd.Get() < 0 ||
        statx(fd.Get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
              STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0 ||
        !MountIdentityOf(fd.Get(), &mount, &device, &inode))
        return false;
    key->Device = device;
    key->Inode = inode;
    key->Size = static_cast<qint64>(info.stx_size);
    key->ModifiedNs = Nanoseconds(info.stx_mtime);
    key->ChangedNs = Nanoseconds(info.stx_ctime);
    // As the walk records it: a birth time of 0 means the file system keeps none.
    const bool hasBirth = (info.stx_mask & STATX_BTIME) &&
                          (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0);
    key->BornNs = hasBirth ? Nanoseconds(info.stx_btime) : key->ModifiedNs;
    key->FileSystem = mount.FileSystem;
    key->Mount = mount.Mount;
    return true;
}

bool TDigestKeys::KeyOf(const TDuplicateFile& file, TDigestKey* key)
{
    const TFolderEntry* folder = file.Folder();
    if (!folder)
        return false;
    const std::optional<TMountIdentity> mount =
        folder->FileDevice == folder->Device ? FolderMount(*folder) : FileMount(file);
    if (!mount)
        return false;
    key->Device = file.Device();
    key->Inode = file.Inode;
    key->Size = file.FileSize;
    key->ModifiedNs = file.LastNs;
    key->ChangedNs = file.ChangeNs;
    key->BornNs = file.CreateNs;
    key->FileSystem = mount->FileSystem;
    key->Mount = mount->Mount;
    return true;
}

std::optional<TMountIdentity> TDigestKeys::FolderMount(const TFolderEntry& folder)
{
    const auto known = fFolders.constFind(&folder);
    if (known != fFolders.constEnd())
        return *known;
    // The walk's descriptor where it kept one; else the folder by its path, or step by step
    // from its chosen folder when the path is too long to name it.
    int fd = folder.Fd;
    const TOwnedFd byPath(
        fd >= 0 ? -1 : open(folder.NativePath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    TScannedFolder stepwise;
    if (fd < 0) {
        fd = byPath.Get();
        if (fd < 0 && errno == ENAMETOOLONG) {
            stepwise = OpenScannedFolder(folder);
            fd = stepwise.Fd;
        }
    }
    TMountIdentity mount;
    quint64 device = 0;
    quint64 inode = 0;
    // Something else at the folder's path now says nothing about the files listed in it.
    std::optional<TMountIdentity> result;
    if (fd >= 0 && MountIdentityOf(fd, &mount, &device, &inode) && device == folder.Device &&
        inode == folder.Inode)
        result = mount;
    fFolders.insert(&folder, result);
    return result;
}
