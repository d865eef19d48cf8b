/*
 * Builds a new file, hard link or symlink beside a name in an open folder, then swaps it into that
 * name. Each Create method goes through MakeTemp, which tries fresh hidden names until one is free
 * and keeps the winner in fTemp. Commit then exchanges the temporary and target names in one
 * renameat2 call and checks by device and inode that what left the name was the expected file.
 * Where exchange is unsupported, it checks first and then renames. A Create call must come before
 * Commit, and the destructor unlinks fTemp unless a commit succeeded.
 */
#include "FileReplacement.h"

#include "platform/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <QRandomGenerator>
#include <QStringBuilder>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only when the entry itself, not a symlink's target, is that inode on that device; a failed
// fstatat, such as for a name that is gone, gives false.
bool NameHolds(int folderFd, const QByteArray& name, dev_t device, ino_t inode)
{
    struct stat info
    {
    };
    return fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_dev == device && info.st_ino == inode;
}

} // namespace

TFileReplacement::TFileReplacement(int folderFd, QByteArray name)
    : fFolderFd(folderFd), fName(std::move(name))
{
}

TFileReplacement::~TFileReplacement()
{
    // After a commit the temporary name was already unlinked in Commit or renamed onto fName, so
    // nothing of this object's remains under it.
    if (!fTemp.isEmpty() && !fCommitted)
        unlinkat(fFolderFd, fTemp.constData(), 0);
}

template <typename TMake> bool TFileReplacement::MakeTemp(TMake make)
{
    // One counter serves every instance and thread, so fetch_add gives each try a distinct number
    // within the process; the pid separates processes. With pid 4121 and counter 0 the name starts
    // ".twinscout-4121-0-", followed by a random number in base 36.
    static std::atomic<quint32> counter{0};
    // Only EEXIST leads to another name; at most 100 names are tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that it fits wherever the name it replaces fits.
        fTemp = ".twinscout-" + QByteArray::number(getpid()) + '-' +
                QByteArray::number(counter.fetch_add(1)) + '-' +
                QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (make(fTemp.constData()))
            return true;
        // Saved before fTemp.clear() so the caller still sees the error of the failed make.
        const int error = errno;
        fTemp.clear();
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    // After 100 collisions fTemp is empty and the caller gets EEXIST.
    errno = EEXIST;
    return false;
}

int TFileReplacement::CreateFile()
{
    int fd = -1;
    // O_EXCL turns a taken name into EEXIST, which MakeTemp retries; mode 0600 keeps the file
    // private until its metadata is applied; if every try fails, fd stays -1 with errno set.
    MakeTemp([this, &fd](const char* temp) {
        fd = openat(fFolderFd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    return fd;
}

bool TFileReplacement::CreateHardLink(int fd)
{
    const QByteArray source = DescriptorPath(fd);
    // AT_SYMLINK_FOLLOW makes linkat resolve the source path instead of linking a symlink itself;
    // a taken temporary name fails with EEXIST and gets another try.
    return MakeTemp([this, &source](const char* temp) {
        return linkat(AT_FDCWD, source.constData(), fFolderFd, temp, AT_SYMLINK_FOLLOW) == 0;
    });
}

bool TFileReplacement::CreateSymLink(const QByteArray& target)
{
    // The target text is stored as given; a taken name fails with EEXIST and gets another try.
    return MakeTemp([this, &target](const char* temp) {
        return symlinkat(target.constData(), fFolderFd, temp) == 0;
    });
}

TFileReplacement::TCommit TFileReplacement::Commit(dev_t device, ino_t inode, int* error)
{
    // Commit without a successful Create has nothing to move in: rcFailed with ENOENT.
    if (fTemp.isEmpty()) {
        *error = ENOENT;
        return rcFailed;
    }
    // After the exchange fTemp names the old entry, which is checked. If something else was there,
    // a second exchange restores both names and the result is rcRaced; if that swap back fails,
    // fTemp is cleared so the destructor does not delete what now lies under it.
    if (renameat2(fFolderFd, fTemp.constData(), fFolderFd, fName.constData(), RENAME_EXCHANGE) ==
        0) {
        // The temporary name now holds what the name held a moment ago.
        if (!NameHolds(fFolderFd, fTemp, device, inode)) {
            // Whatever came in its place goes back; should that fail, both names stay.
            if (renameat2(fFolderFd, fTemp.constData(), fFolderFd, fName.constData(),
                          RENAME_EXCHANGE) != 0)
                fTemp.clear();
            return rcRaced;
        }
        // Set before the unlink, which drops the replaced file's last entry in this folder; the
        // unlink's result is not checked.
        fCommitted = true;
        unlinkat(fFolderFd, fTemp.constData(), 0);
        return rcDone;
    }
    // ENOENT means one of the two names was missing, so nothing changed; this is counted as a
    // race.
    if (errno == ENOENT)
        return rcRaced;
    // EINVAL and ENOSYS are the answers of file systems and kernels that cannot exchange names;
    // every other error fails.
    if (errno != EINVAL && errno != ENOSYS) {
        *error = errno;
        return rcFailed;
    }
    // A file system that cannot exchange names: check, then replace; the gap is one call.
    if (!NameHolds(fFolderFd, fName, device, inode))
        return rcRaced;
    // A plain rename replaces fName in one step, and the temporary name no longer exists
    // afterwards.
    if (renameat(fFolderFd, fTemp.constData(), fFolderFd, fName.constData()) != 0) {
        *error = errno;
        return rcFailed;
    }
    fCommitted = true;
    return rcDone;
}
