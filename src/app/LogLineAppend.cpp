/*
 * Appends one log line through a raw descriptor. It opens the file without following links or
 * blocking and refuses anything but a regular file. It then takes an flock and, under that lock,
 * reads the first bytes and the last bytes to choose the encoding and to see whether a line end is
 * missing. The result goes out as one buffer.
 */
#include "LogLineAppend.h"

#include "config/LosslessUtf8.h"
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QStringEncoder>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kUtf16Mark("\xFF\xFE", 2);
const QByteArray kUtf16LineEnd("\r\0\n\0", 4);
const QByteArray kUtf8LineEnd("\r\n", 2);

// A short file or a failed read gives fewer bytes than asked, or none, so a comparison with a mark
// or a line end simply fails.
QByteArray ReadAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(length, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), size_t(length), offset);
    bytes.resize(got < 0 ? 0 : got);
    return bytes;
}

// write may take only part of the buffer, so it loops; an interrupted call is retried, and any
// other failure or a zero-byte write stops it.
bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

bool LockWhole(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

bool AppendLogLine(const QString& path, const QString& line)
{
    const TFileDescriptor file(
        ::open(QFile::encodeName(path).constData(),
               O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    struct stat info
    {
    };
    // fstat runs twice: first to refuse a FIFO or device before waiting on the lock, then after
    // locking so the size is current.
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !LockWhole(file.Get()) || ::fstat(file.Get(), &info) != 0)
        return false;
    // Looked at under the lock: another writer may have started the file meanwhile.
    const qint64 size = info.st_size;
    const bool utf16 = ReadAt(file.Get(), 0, 2) == kUtf16Mark;
    const QByteArray& lineEnd = utf16 ? kUtf16LineEnd : kUtf8LineEnd;
    QByteArray bytes;
    // A UTF-8 mark is skipped as well, so a file holding only a mark counts as empty; with size 3
    // and contentStart 3, no line end is added.
    const qint64 contentStart = utf16 ? 2 : ReadAt(file.Get(), 0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // Compares the last two bytes, or four in UTF-16, with the line end and prepends one when they
    // differ.
    if (size > contentStart &&
        ReadAt(file.Get(), qMax<qint64>(0, size - lineEnd.size()), lineEnd.size()) != lineEnd)
        bytes += lineEnd;
    const QString text = line + QStringLiteral("\r\n");
    bytes +=
        utf16 ? QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text)) : EncodeLossless(text);
    return WriteAll(file.Get(), bytes);
}
