/*
 * Removes a scanned folder only when it holds nothing but empty folders that the scan listed below
 * it. RemoveEmptiedFolder first gathers the device and inode of every listed folder under it. It
 * then checks the tree with OnlyListedFolders without removing anything, and confirms that the
 * folder's name in its parent still leads to the same device and inode. Only then does it run
 * OnlyListedFolders again with removal, and finally unlinks the folder itself from its parent.
 */
#include "EmptiedFolders.h"

#include "search/ScannedFolder.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QByteArray>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TIdentities = std::set<std::pair<quint64, quint64>>;

// Whether the open folder holds nothing but folders the scan listed, themselves so; with
// `remove`, those folders are removed too, deepest first.
bool OnlyListedFolders(int fd, const TIdentities& listed, bool remove)
{
    // Reopens "." so that fdopendir owns a descriptor of its own; closedir then closes that one
    // and leaves the caller's fd open.
    const int listFd = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            close(listFd);
        return false;
    }
    // All names are read before anything is removed, so the folder does not change while readdir
    // walks it.
    std::vector<QByteArray> names;
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names.emplace_back(name);
    }
    for (const QByteArray& name : names) {
        struct stat info
        {
        };
        const int sub =
            openat(dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A file or a link does not open here as a directory, and a folder the scan did not list
        // fails the identity check; either one makes the folder count as not empty.
        const bool known = sub >= 0 && fstat(sub, &info) == 0 &&
                           listed.count({quint64(info.st_dev), quint64(info.st_ino)}) > 0;
        // With remove, the recursion empties the subfolder first, so unlinkat below meets an empty
        // folder.
        empty = empty && known && OnlyListedFolders(sub, listed, remove);
        if (sub >= 0)
            close(sub);
        if (!empty)
            break;
        if (remove && unlinkat(dirfd(dir), name.constData(), AT_REMOVEDIR) != 0)
            empty = false;
    }
    closedir(dir);
    return empty;
}

} // namespace

bool RemoveEmptiedFolder(const TSearchResult& result, const TFolderEntry& folder)
{
    TIdentities listed;
    result.Store.ForEachFolder([&folder, &listed](const TFolderEntry& entry) {
        for (const TFolderEntry* up = entry.Parent; up; up = up->Parent) {
            if (up == &folder) {
                listed.insert({entry.Device, entry.Inode});
                break;
            }
        }
    });
    const TScannedFolder opened = OpenScannedFolder(folder);
    if (opened.Fd < 0 || !OnlyListedFolders(opened.Fd, listed, false))
        return false;
    // The folder is taken from the one above it, checked to be the scanned one.
    const QByteArray& path = folder.NativePath;
    // The path ends with '/', so the search starts before it: for "/a/b/" slash is 2 and name
    // becomes "b".
    const qsizetype slash = path.lastIndexOf('/', path.size() - 2);
    if (slash < 0 || path.size() < 2)
        return false;
    const QByteArray name = path.mid(slash + 1, path.size() - slash - 2);
    TScannedFolder parent;
    if (folder.Parent) {
        parent = OpenScannedFolder(*folder.Parent);
    } else {
        // A folder without a parent entry is reached through its parent path; slash 0 means that
        // parent is the root.
        parent.Fd =
            open(slash == 0 ? "/" : path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    struct stat info
    {
    };
    // A folder whose name now leads to another device or inode than the scan saw is left alone.
    if (parent.Fd < 0 || fstatat(parent.Fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        quint64(info.st_dev) != folder.Device || quint64(info.st_ino) != folder.Inode)
        return false;
    // The first pass changed nothing; this pass removes the listed subfolders, deepest first.
    if (!OnlyListedFolders(opened.Fd, listed, true))
        return false;
    return unlinkat(parent.Fd, name.constData(), AT_REMOVEDIR) == 0;
}
