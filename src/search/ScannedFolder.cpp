/*
 * Reopens a listed folder one step at a time, from the chosen root down, and checks each step
 * against the identity the scan recorded. OpenScannedFolder builds the parent chain, opens the
 * root by path, then opens each child by name relative to the previous descriptor and closes that
 * one. TScannedFolder owns the last descriptor: it can only be moved, and it closes the descriptor
 * when destroyed or reassigned.
 */
#include "ScannedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The moved-from object is left with -1, so only one of the two ever closes the descriptor.
TScannedFolder::TScannedFolder(TScannedFolder&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), Error(other.Error), Changed(other.Changed)
{
}

TScannedFolder& TScannedFolder::operator=(TScannedFolder&& other) noexcept
{
    if (this != &other) {
        if (Fd >= 0)
            close(Fd);
        Fd = std::exchange(other.Fd, -1);
        Error = other.Error;
        Changed = other.Changed;
    }
    return *this;
}

TScannedFolder::~TScannedFolder()
{
    if (Fd >= 0)
        close(Fd);
}

bool SameIdentity(int fd, quint64 device, quint64 inode)
{
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0)
        return false;
    // An unknown identity (0, 0) is accepted, but only after fstat shows the descriptor is open.
    if (device == 0 && inode == 0)
        return true;
    return info.st_dev == device && info.st_ino == inode;
}

TScannedFolder OpenScannedFolder(const TFolderEntry& folder)
{
    TScannedFolder result;
    std::vector<const TFolderEntry*> chain;
    for (const TFolderEntry* entry = &folder; entry; entry = entry->Parent)
        chain.push_back(entry);
    int fd = -1;
    for (size_t i = chain.size(); i-- > 0;) {
        const TFolderEntry& entry = *chain[i];
        if (i + 1 == chain.size()) {
            // The chosen folder as the user named it, links included: that was their choice.
            fd = open(entry.NativePath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        } else {
            // Paths end in a separator: parent "/a/" and child "/a/b/" give a start of 3 and a
            // length of 1, which is the name "b".
            const qsizetype start = chain[i + 1]->NativePath.size();
            const QByteArray name =
                entry.NativePath.mid(start, entry.NativePath.size() - start - 1);
            const int next =
                openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // close may change errno, so the error from openat is kept across it.
            const int code = errno;
            close(fd);
            fd = next;
            errno = code;
        }
        if (fd < 0) {
            result.Error = errno;
            // A link, or something else than a folder, where the scan listed a folder.
            result.Changed = result.Error == ELOOP || result.Error == ENOTDIR;
            return result;
        }
        if (!SameIdentity(fd, entry.Device, entry.Inode)) {
            close(fd);
            result.Error = ESTALE;
            result.Changed = true;
            return result;
        }
    }
    result.Fd = fd;
    return result;
}
