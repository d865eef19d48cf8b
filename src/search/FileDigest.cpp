#include "FileDigest.h"

#include "DuplicateFile.h"
#include "platform/FileLock.h"
#include "UringReader.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kPartSize = 1024;
// Half milliseconds a plain open waits at most for descriptors that batches hold.
constexpr int kDescriptorWaits = 200;
constexpr qint64 kLargeFile = 1024 * 1024;

bool ReadFully(int fd, char* out, size_t length, off_t offset)
{
    while (length > 0) {
        const ssize_t got = pread(fd, out, length, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break; // shorter than it was a moment ago: the zeros stay
        out += got;
        length -= size_t(got);
        offset += got;
    }
    return true;
}

// Reads `fd` to its end a buffer at a time and hands each piece to `take`. A short read of a
// regular file is its end: small files take one read, not two.
template <typename TTake> bool ReadToEnd(int fd, TDigestContext& context, TTake take)
{
    for (;;) {
        const ssize_t got = read(fd, context.Buffer.data(), context.Buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        take(QByteArrayView(context.Buffer.data(), got));
        if (size_t(got) < context.Buffer.size())
            return true;
    }
}

bool DigestWhole(int fd, qint64 size, TDigestContext& context)
{
    if (size >= kLargeFile)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return ReadToEnd(fd, context, [&context](QByteArrayView piece) { context.Md5.addData(piece); });
}

} // namespace

bool ReadPartialInput(int fd, qint64 size, TDigestContext& context, QByteArray& out)
{
    if (size >= kPartialDigestMinSize) {
        out = QByteArray(2 * kPartSize, '\0');
        return ReadFully(fd, out.data(), kPartSize, 0) &&
               ReadFully(fd, out.data() + kPartSize, kPartSize, size - kPartSize);
    }
    out.clear();
    return ReadToEnd(fd, context, [&out](QByteArrayView piece) { out.append(piece); });
}

TFileLocation LocateFile(const TDuplicateFile& file, TDigestContext& context)
{
    const TFolderEntry* folder = file.Folder();
    if (folder && folder->Fd >= 0)
        return {folder->Fd, file.Name(), file.Inode};
    context.Path.clear();
    if (folder)
        context.Path.append(folder->NativePath.constData(), size_t(folder->NativePath.size()));
    context.Path.append(file.Name());
    return {AT_FDCWD, context.Path.c_str(), file.Inode};
}

int OpenForDigest(const TFileLocation& location, TDigestContext& context)
{
    const auto open = [&location] {
        return openat(location.FolderFd, location.Name,
                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    };
    int fd = open();
    // Another thread's batch holds all its files open at once, the last descriptors perhaps:
    // they come back within moments, and the file is not to be reported unreadable for that.
    for (int waited = 0; fd < 0 && (errno == EMFILE || errno == ENFILE) &&
                         TUringReader::HeldDescriptors() > 0 && waited < kDescriptorWaits;
         ++waited) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        fd = open();
    }
    if (fd < 0)
        return -1;
    // The snapshot knows inodes only, and an inode number repeats on other file systems: a
    // hit there is asked of the kernel for this very file.
    if ((location.Inode == 0 || context.Locks.IsLocked(location.Inode)) && IsLockedByOthers(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool DigestFile(const TFileLocation& location, bool whole, TDigestContext& context,
                quint8 digest[16], qint64 knownSize)
{
    const int fd = OpenForDigest(location, context);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // A size the caller knows spares a system call per file, which is much of the cost of
    // the partial digest.
    bool ok = knownSize >= 0 || fstat(fd, &info) == 0;
    context.Md5.reset();
    if (ok) {
        const qint64 size = knownSize >= 0 ? knownSize : info.st_size;
        if (whole || size < kPartialDigestMinSize) {
            ok = DigestWhole(fd, size, context);
        } else {
            QByteArray parts;
            ok = ReadPartialInput(fd, size, context, parts);
            context.Md5.addData(parts);
        }
    }
    close(fd);
    if (ok)
        std::memcpy(digest, context.Md5.resultView().data(), 16);
    return ok;
}

QString FileDigest(const QString& path, bool whole)
{
    TDigestContext context;
    quint8 digest[16];
    const QByteArray native = QFile::encodeName(path);
    if (!DigestFile({AT_FDCWD, native.constData()}, whole, context, digest))
        return {};
    return DigestToText(digest);
}

QString DigestToText(const quint8 digest[16])
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), 16).toHex().toUpper());
}
