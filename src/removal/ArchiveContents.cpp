/*
 * Lists a backup archive's files from its ZIP directory, and judges what a restore of one entry
 * would meet on disk. ReadArchiveContents opens the archive through TArchiveReader, which closes
 * it on return. It reads each entry's stat, skips names ending in a slash, and records size, CRC
 * and ItemPathFault's verdict on the name. RestoreTargetOf then uses that size and CRC: lstat
 * without following links, then a size check, so only a file of the same size is read and
 * checksummed.
 */
#include "ArchiveContents.h"

#include "removal/ArchiveReader.h"
#include "removal/RestoreArchive.h"

#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

TArchiveContents ReadArchiveContents(const QString& archive)
{
    TArchiveContents contents;
    const TArchiveReader reader(archive);
    zip_t* zip = reader.Zip();
    if (!zip) {
        contents.error = reader.Error();
        return contents;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // One unreadable entry ends the listing: the files gathered so far are returned along with
        // the error.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !stat.name) {
            contents.error = QString::fromLocal8Bit(zip_strerror(zip));
            return contents;
        }
        TArchiveEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        if (entry.name.endsWith(QLatin1Char('/')))
            continue;
        // An unknown size is -1, which no file's st_size matches, so an existing regular file then
        // counts as replaced.
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : -1;
        entry.crc = (stat.valid & ZIP_STAT_CRC) ? stat.crc : 0;
        entry.fault = ItemPathFault(entry.name);
        contents.files.append(entry);
    }
    return contents;
}

TRestoreTarget RestoreTargetOf(const TArchiveEntry& entry)
{
    const QByteArray path = QFile::encodeName(entry.name);
    struct stat info{};
    // Any lstat failure, not only a missing path, counts as free.
    if (lstat(path.constData(), &info) != 0)
        return rtFree;
    if (!S_ISREG(info.st_mode))
        return rtBlocked;
    if (info.st_size != entry.size)
        return rtReplaced;
    // O_NOFOLLOW makes the open fail, giving rtReplaced, if a link took the file's place after
    // lstat; O_NONBLOCK keeps the open from waiting.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return rtReplaced;
    // zlib's starting CRC value, which each 64 KiB chunk then extends.
    uLong crc = crc32(0, nullptr, 0);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    ssize_t got = 0;
    while ((got = read(fd, buffer.data(), static_cast<size_t>(buffer.size()))) > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()),
                    static_cast<uInt>(got));
    close(fd);
    // A file that could not be read to its end is not known to be the same.
    return got == 0 && crc == entry.crc ? rtSame : rtReplaced;
}
