#include "DigestKey.h"

#include "BirthTime.h"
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

// MountIdentityOf for what `path` names, opened with `flags` besides O_PATH; `info`, when
// given, also receives the statx answer for `fields`. errno tells why it failed.
bool MountIdentityAt(const char* path, int flags, TMountIdentity* mount, quint64* device,
                     quint64* inode, unsigned fields = 0, struct statx* info = nullptr)
{
    const int fd = open(path, O_PATH | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool known =
        MountIdentityOf(fd, mount, device, inode) &&
        (!info || statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, fields, info) == 0);
    const int code = errno;
    close(fd);
    errno = code;
    return known;
}

// A file's own mount, for one that is not on its folder's device.
std::optional<TMountIdentity> FileMount(const TDuplicateFile& file)
{
    const QByteArray path = file.Folder()->NativePath + file.Name();
    TMountIdentity mount;
    quint64 device = 0;
    quint64 inode = 0;
    if (!MountIdentityAt(path.constData(), O_NOFOLLOW, &mount, &device, &inode) ||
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
    struct statx info
    {
    };
    TMountIdentity mount;
    if (!MountIdentityAt(QFile::encodeName(path).constData(), O_NOFOLLOW, &mount, &key->Device,
                         &key->Inode, STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &info))
        return false;
    key->Size = static_cast<qint64>(info.stx_size);
    key->ModifiedNs = Nanoseconds(info.stx_mtime);
    key->ChangedNs = Nanoseconds(info.stx_ctime);
    key->BornNs = BirthOrModifiedNs(info); // as the walk records it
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
        folder->FileDevice == folder->Device ? DeviceMount(*folder) : FileMount(file);
    if (!mount)
        return false;
    key->Device = folder->FileDevice;
    key->Inode = file.Inode;
    key->Size = file.FileSize;
    key->ModifiedNs = file.LastNs;
    key->ChangedNs = file.ChangeNs;
    key->BornNs = file.CreateNs;
    key->FileSystem = mount->FileSystem;
    key->Mount = mount->Mount;
    return true;
}

std::optional<TMountIdentity> TDigestKeys::DeviceMount(const TFolderEntry& folder)
{
    if (folder.Device == fLastDevice && fLastDevice != 0)
        return fLastMount;
    fLastDevice = folder.Device;
    const auto known = fDevices.constFind(folder.Device);
    if (known != fDevices.constEnd())
        return fLastMount = *known;
    // The folder by the walk's descriptor where it kept one; else by its path (a chosen folder
    // as the user named it), or step by step from its chosen folder when the path is too long.
    TMountIdentity mount;
    quint64 device = 0;
    quint64 inode = 0;
    bool asked = false;
    if (folder.Fd >= 0) {
        asked = MountIdentityOf(folder.Fd, &mount, &device, &inode);
    } else {
        const int noLink = folder.Parent ? O_NOFOLLOW : 0;
        asked = MountIdentityAt(folder.NativePath.constData(), O_DIRECTORY | noLink, &mount,
                                &device, &inode);
        if (!asked && errno == ENAMETOOLONG) {
            const TScannedFolder stepwise = OpenScannedFolder(folder);
            asked = stepwise.Fd >= 0 && MountIdentityOf(stepwise.Fd, &mount, &device, &inode);
        }
    }
    // Something else at the folder's path says nothing about the files listed in it: their
    // device goes without the cache this time.
    std::optional<TMountIdentity> result;
    if (asked && device == folder.Device && inode == folder.Inode)
        result = mount;
    fDevices.insert(folder.Device, result);
    return fLastMount = result;
}
