/*
 * Opens a folder by walking its absolute path one component at a time from "/" with O_PATH and
 * O_NOFOLLOW descriptors, so no link is passed without being checked. A symbolic link met on the
 * way is followed only when the link and its folder belong to root or the effective user and the
 * folder is not writable by group or others. The target's components are then queued ahead of what
 * remains, and the links are counted against kMaxFollowedLinks. A failure returns -1 and fills a
 * TNoFollowError when one is given.
 */
#include "NoFollowPath.h"

#include <cerrno>
#include <fcntl.h>
#include <QList>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Returns -1 so that callers can write return Fail(...) directly.
int Fail(TNoFollowError* error, TNoFollowFault fault, int code, const QByteArray& link = {})
{
    if (error)
        *error = {fault, code, link};
    return -1;
}

bool OwnedByRootOrUs(uid_t owner)
{
    return owner == 0 || owner == geteuid();
}

// Queues the components of `path` so that the first one is taken next.
void PushComponents(QList<QByteArray>* pending, const QByteArray& path)
{
    const QList<QByteArray> parts = path.split('/');
    // Components are queued in reverse so takeLast yields the first one. Empty parts and "." are
    // dropped, while ".." is kept for openat to resolve. For example, "a/./b" queues b, then a.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (!parts.at(i).isEmpty() && parts.at(i) != ".")
            pending->append(parts.at(i));
    }
}

bool ReadLink(int folderFd, const QByteArray& name, qint64 sizeHint, QByteArray* target)
{
    // Some file systems report no size for their links; grow until the whole target fits.
    qsizetype size = qMax<qsizetype>(static_cast<qsizetype>(sizeHint), 255) + 1;
    for (;;) {
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got =
            readlinkat(folderFd, name.constData(), buffer.data(), static_cast<size_t>(size));
        if (got < 0)
            return false;
        // A result that fills the buffer may be cut off, so the size doubles and the read is tried
        // again.
        if (got < size) {
            buffer.truncate(got);
            *target = buffer;
            return true;
        }
        size *= 2;
    }
}

} // namespace

bool IsTrustedLink(int folderFd, const QByteArray& name)
{
    struct stat link
    {
    };
    struct stat folder
    {
    };
    // The first stat looks at the link itself, and the fstat looks at the folder that holds it.
    return fstatat(folderFd, name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(link.st_mode) && OwnedByRootOrUs(link.st_uid) && fstat(folderFd, &folder) == 0 &&
           OwnedByRootOrUs(folder.st_uid) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int OpenFolderNoFollow(const QByteArray& absoluteFolder, bool create, TNoFollowError* error)
{
    // A relative path is refused with EINVAL.
    if (!absoluteFolder.startsWith('/'))
        return Fail(error, nfSystem, EINVAL);
    int folder = open("/", kFolderFlags);
    if (folder < 0)
        return Fail(error, nfSystem, errno);
    QList<QByteArray> pending; // the next component last
    PushComponents(&pending, absoluteFolder);
    QByteArray reached; // the path walked so far, for messages
    int links = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeLast();
        // The open fails on a symbolic link because of O_NOFOLLOW, and the code below then checks
        // whether the failure was a link.
        int next = openat(folder, name.constData(), kFolderFlags);
        // Only a missing component is created. EEXIST is accepted because the folder may have
        // appeared in the meantime, and the open is then retried.
        if (next < 0 && errno == ENOENT && create) {
            // The kernel applies the umask, as for mkdir.
            if (mkdirat(folder, name.constData(), 0777) != 0 && errno != EEXIST) {
                const int code = errno;
                close(folder);
                return Fail(error, nfSystem, code);
            }
            next = openat(folder, name.constData(), kFolderFlags);
        }
        if (next >= 0) {
            close(folder);
            folder = next;
            // ".." occurs only in link targets; the descriptor already went up for real.
            reached = name == ".." ? reached.left(qMax<qsizetype>(reached.lastIndexOf('/'), 0))
                                   : reached + '/' + name;
            continue;
        }
        // errno is saved here because fstatat would overwrite it.
        const int code = errno;
        struct stat info
        {
        };
        // When the component is not a link, the caller gets the error from the original open.
        if (fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode)) {
            close(folder);
            return Fail(error, nfSystem, code);
        }
        const QByteArray linkPath = reached + '/' + name;
        // The count covers every link followed during the whole walk, not only within one
        // component.
        if (++links > kMaxFollowedLinks) {
            close(folder);
            return Fail(error, nfTooManyLinks, ELOOP, linkPath);
        }
        if (!IsTrustedLink(folder, name)) {
            close(folder);
            return Fail(error, nfUntrustedLink, 0, linkPath);
        }
        QByteArray target;
        if (!ReadLink(folder, name, info.st_size, &target)) {
            const int readCode = errno;
            close(folder);
            return Fail(error, nfSystem, readCode, linkPath);
        }
        if (target.isEmpty()) { // the kernel finds nothing behind an empty link either
            close(folder);
            return Fail(error, nfSystem, ENOENT, linkPath);
        }
        // An absolute target restarts the walk at "/" and also clears the path used in messages.
        if (target.startsWith('/')) {
            close(folder);
            folder = open("/", kFolderFlags);
            if (folder < 0)
                return Fail(error, nfSystem, errno);
            reached.clear();
        }
        // The target goes ahead of what is left. With c still queued and link b pointing to "x/y",
        // the walk goes x, y, then c.
        PushComponents(&pending, target);
    }
    // On success a given error is reset to its empty value.
    if (error)
        *error = {};
    // The caller owns the returned O_PATH descriptor, which serves only as a base for the *at
    // calls and fstat.
    return folder;
}
