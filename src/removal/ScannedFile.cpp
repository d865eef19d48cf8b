/*
 * Reopens a file recorded by a scan and confirms it is still that file before anything acts on it.
 * The constructor opens the file's folder with OpenScannedFolder and then the name relative to
 * that folder descriptor, never through a link. It may take a flock lock, then compares device,
 * inode, size and both times with the scan's record. Any error or mismatch goes through Fail,
 * which closes the descriptor and records a state. NameStillLeadsHere and Unchanged recheck the
 * held descriptor later, AcceptOwnChange takes in a change made here, and SameContent compares two
 * open descriptors chunk by chunk.
 */
#include "ScannedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Folds seconds and nanoseconds into one count so two times compare as one integer; 2 s and 5 ns
// gives 2000000005.
qint64 Nanoseconds(const timespec& time)
{
    return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A lock of another program taken with fcntl, which flock does not see.
bool HasRecordLockOfOthers(int fd)
{
    // A zero start and length ask about the whole file; F_OFD_GETLK leaves l_type as F_UNLCK when
    // no conflicting lock exists.
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Loops past short reads and EINTR until length bytes are in or end of file is reached. A result
// below length means end of file; -1 means an error, with errno set.
ssize_t ReadFully(int fd, char* buffer, size_t length, off_t offset)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, buffer + done, length - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

} // namespace

// Each early return goes through Fail, so an object that did not reach sfSame holds no descriptor
// and no lock.
TScannedFile::TScannedFile(const TDuplicateFile& file, TLock lock) : fFile(&file)
{
    const TFolderEntry* folder = file.Folder();
    // Without a folder or with an empty name there is nothing to reopen; this is reported as
    // failed with ENOENT.
    if (!folder || !*file.Name()) {
        Fail(sfFailed, ENOENT);
        return;
    }
    fName = QByteArray(file.Name());
    fFolder = OpenScannedFolder(*folder);
    // Changed tells a folder on the path that is no longer the scanned one apart from a plain open
    // error.
    if (fFolder.Fd < 0) {
        if (fFolder.Changed)
            Fail(sfFolderChanged);
        else
            Fail(fFolder.Error == ENOENT ? sfGone : sfFailed, fFolder.Error);
        return;
    }
    // Never through a link; a pipe put in its place must not block the job.
    fFd = openat(fFolder.Fd, fName.constData(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fFd < 0) {
        // With O_NOFOLLOW, ELOOP means a link now stands at the name, so it is reported as changed
        // rather than failed.
        if (errno == ENOENT)
            Fail(sfGone);
        else
            Fail(errno == ELOOP ? sfChanged : sfFailed, errno);
        return;
    }
    if (lock != lkNone) {
        // LOCK_NB makes a conflicting holder fail at once with EWOULDBLOCK, reported as sfInUse,
        // instead of waiting.
        if (flock(fFd, (lock == lkShared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
            Fail(errno == EWOULDBLOCK ? sfInUse : sfFailed, errno);
            return;
        }
        // Only the exclusive lock checks for record locks as well, since flock cannot see them.
        if (lock == lkExclusive && HasRecordLockOfOthers(fFd)) {
            Fail(sfInUse);
            return;
        }
    }
    struct stat info
    {
    };
    if (fstat(fFd, &info) != 0) {
        Fail(sfFailed, errno);
        return;
    }
    fSize = info.st_size;
    fModified = Nanoseconds(info.st_mtim);
    fChanged = Nanoseconds(info.st_ctim);
    // The change time catches content rewritten with the old modification time put back.
    const bool same = S_ISREG(info.st_mode) && info.st_dev == file.Device() &&
                      info.st_ino == file.Inode && fSize == file.FileSize &&
                      fModified == file.LastNs && fChanged == file.ChangeNs;
    // Even when all recorded values match, the name is looked up again to catch a rename or
    // replacement after openat.
    if (!same || !NameStillLeadsHere()) {
        Fail(sfChanged);
        return;
    }
    fState = sfSame;
}

// std::exchange leaves -1 in the source, so only one destructor closes the descriptor and releases
// the lock.
TScannedFile::TScannedFile(TScannedFile&& other) noexcept
    : fFile(other.fFile), fFolder(std::move(other.fFolder)), fFd(std::exchange(other.fFd, -1)),
      fName(std::move(other.fName)), fState(other.fState), fError(other.fError), fSize(other.fSize),
      fModified(other.fModified), fChanged(other.fChanged)
{
}

TScannedFile& TScannedFile::operator=(TScannedFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor held before is closed, dropping its lock, before the other's is taken
        // over.
        if (fFd >= 0)
            close(fFd);
        fFile = other.fFile;
        fFolder = std::move(other.fFolder);
        fFd = std::exchange(other.fFd, -1);
        fName = std::move(other.fName);
        fState = other.fState;
        fError = other.fError;
        fSize = other.fSize;
        fModified = other.fModified;
        fChanged = other.fChanged;
    }
    return *this;
}

TScannedFile::~TScannedFile()
{
    if (fFd >= 0)
        close(fFd); // releases the lock
}

TScanFileState TScannedFile::Fail(TScanFileState state, int error)
{
    if (fFd >= 0) {
        close(fFd);
        fFd = -1;
    }
    fState = state;
    fError = error;
    return state;
}

bool TScannedFile::NameStillLeadsHere() const
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    // st_nlink > 0 rules out an open file whose last name was removed. The name is then looked up
    // without following links and must lead to the same device and inode.
    return fFd >= 0 && fstat(fFd, &opened) == 0 && opened.st_nlink > 0 &&
           fstatat(fFolder.Fd, fName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool TScannedFile::Unchanged() const
{
    struct stat info
    {
    };
    // Only size and the two times are compared, against the values stored at open or by
    // AcceptOwnChange.
    return fFd >= 0 && fstat(fFd, &info) == 0 && info.st_size == fSize &&
           Nanoseconds(info.st_mtim) == fModified && Nanoseconds(info.st_ctim) == fChanged;
}

void TScannedFile::AcceptOwnChange()
{
    struct stat info
    {
    };
    // With no descriptor, or when fstat fails, the stored values are kept as they were.
    if (fFd < 0 || fstat(fFd, &info) != 0)
        return;
    fSize = info.st_size;
    fModified = Nanoseconds(info.st_mtim);
    fChanged = Nanoseconds(info.st_ctim);
}

// Reads both files at the same offsets in 256 KiB chunks. A read error answers false with its text
// in reason, and so does any difference in length or bytes. A chunk shorter than kChunk from both
// means both ended together. For two 300 KiB files, the first full chunk matches, then both return
// 44 KiB, which compare equal, and the answer is true.
bool SameContent(int first, int second, QString* reason)
{
    constexpr size_t kChunk = 256 * 1024;
    const auto a = std::make_unique_for_overwrite<char[]>(kChunk);
    const auto b = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t offset = 0;; offset += off_t(kChunk)) {
        const ssize_t gotA = ReadFully(first, a.get(), kChunk, offset);
        const ssize_t gotB = ReadFully(second, b.get(), kChunk, offset);
        if (gotA < 0 || gotB < 0) {
            if (reason)
                *reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (gotA != gotB || std::memcmp(a.get(), b.get(), size_t(gotA)) != 0)
            return false;
        if (size_t(gotA) < kChunk)
            return true;
    }
}
