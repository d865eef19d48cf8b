#include "SmallFile.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSmallRegularFile(const struct stat& info, qint64 maxSize)
{
    return S_ISREG(info.st_mode) && info.st_size <= maxSize;
}

// Reads up to maxSize + 1 bytes: one byte more than allowed tells a file that grew meanwhile.
bool ReadAtMost(int fd, qint64 maxSize, QByteArray* bytes)
{
    QByteArray buffer;
    qint64 total = 0;
    for (;;) {
        const qint64 room = maxSize + 1 - total;
        if (room <= 0)
            return false;
        const qint64 chunk = qMin<qint64>(room, 64 * 1024);
        buffer.resize(total + chunk);
        const ssize_t got = ::read(fd, buffer.data() + total, static_cast<size_t>(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
    }
    buffer.resize(total);
    *bytes = std::move(buffer);
    return true;
}

} // namespace

TSmallFileRead ReadSmallFile(const QString& path, qint64 maxSize, QByteArray* bytes)
{
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    // Looked at before opening, as opening some devices already does something.
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TSmallFileRead::Missing
                                                   : TSmallFileRead::Unreadable;
    if (!IsSmallRegularFile(info, maxSize))
        return TSmallFileRead::Unreadable;
    // Non-blocking, so a FIFO swapped in after the look above cannot hang the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TSmallFileRead::Missing : TSmallFileRead::Unreadable;
    const bool ok = ::fstat(fd, &info) == 0 && IsSmallRegularFile(info, maxSize) &&
                    ReadAtMost(fd, maxSize, bytes);
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok ? TSmallFileRead::Read : TSmallFileRead::Unreadable;
}
