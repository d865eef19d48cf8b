#include "RestoreArchive.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "platform/FileDescriptor.h"
#include "platform/NoFollowPath.h"
#include "platform/Trash.h"
#include "removal/ArchiveReader.h"
#include "removal/BackupArchive.h"
#include "removal/DeletionJob.h"
#include "removal/LazyZip.h"
#include "removal/ScannedFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString FolderError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("RestoreFolderErr"),
                                QStringLiteral("The folder of \"%s\" cannot be made: %s.")),
                      {a0, a1});
}

QString UntrustedLinkError(const QString& a0, const QString& a1)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreUntrustedLink"),
                  QStringLiteral("\"%s\" is not restored: the symbolic link \"%s\" on its path is "
                                 "not followed, since it or its folder belongs to another user "
                                 "or others may change its folder.")),
        {a0, a1});
}

QString WriteError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("RestoreWriteErr"),
                                QStringLiteral("\"%s\" cannot be written: %s.")),
                      {a0, a1});
}

QString ItemReadError(const QString& a0, const QString& a1, const QString& a2)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreItemReadErr"),
                  QStringLiteral("\"%s\" cannot be read from the archive \"%s\": %s.")),
        {a0, a1, a2});
}

QString ItemDamagedError(const QString& a0, const QString& a1)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreItemDamaged"),
                  QStringLiteral("\"%s\" cannot be read from the archive \"%s\": it is damaged.")),
        {a0, a1});
}

QString NotAFileError(const QString& a0)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreNotAFile"),
                  QStringLiteral("\"%s\" is not restored: something other than a file is in its "
                                 "place.")),
        {a0});
}

QString TrashError(const QString& a0, QString a1)
{
    if (a1.endsWith(QLatin1Char('.')))
        a1.chop(1);
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreTrashErr"),
                  QStringLiteral("\"%s\" is not restored: the different file in its place cannot "
                                 "go to the trash: %s.")),
        {a0, a1});
}

QString ArchiveOpenError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ArchiveOpenErr"),
                                QStringLiteral("The archive \"%s\" cannot be opened: %s.")),
                      {a0, a1});
}

QString ArchiveReadError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ArchiveReadErr"),
                                QStringLiteral("The archive \"%s\" cannot be read: %s.")),
                      {a0, a1});
}

constexpr mode_t kDefaultMode = 0644;

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

struct TItemTimes
{
    qint64 modified = 0;
    qint64 accessed = 0;
};

qint32 ReadLe32(const zip_uint8_t* bytes)
{
    const quint32 word = static_cast<quint32>(bytes[0]) | (static_cast<quint32>(bytes[1]) << 8) |
                         (static_cast<quint32>(bytes[2]) << 16) |
                         (static_cast<quint32>(bytes[3]) << 24);
    return static_cast<qint32>(word);
}

// The "UT" field when there is one (the local copy also holds the access time), else the
// DOS time, which libzip reads as local time.
TItemTimes ItemTimes(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat)
{
    TItemTimes times;
    times.modified = static_cast<qint64>(stat.mtime);
    times.accessed = times.modified;
    for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
        zip_uint16_t length = 0;
        const zip_uint8_t* field =
            zip_file_extra_field_get_by_id(zip, index, kExtendedTimestampId, 0, &length, where);
        if (!field || length < 5 || !(field[0] & 1u))
            continue;
        times.modified = ReadLe32(field + 1);
        times.accessed = (field[0] & 2u) && length >= 9 ? ReadLe32(field + 5) : times.modified;
        break;
    }
    return times;
}

// Mode bits only when the item says it is a Unix file; set-id bits are never restored.
mode_t ItemMode(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX)
        return kDefaultMode;
    const zip_uint32_t mode = attributes >> 16;
    const zip_uint32_t type = mode & S_IFMT;
    if (type != S_IFREG && (type != 0 || mode == 0))
        return kDefaultMode;
    return static_cast<mode_t>(mode & 0777u);
}

struct TItemOwner
{
    bool known = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A little-endian id of 1 to 8 bytes; false when no file can have it.
bool ReadId(const zip_uint8_t* bytes, int size, quint32* id)
{
    if (size < 1 || size > 8)
        return false;
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    // (uid_t)-1 would tell fchown to leave the id as it is.
    if (value >= 0xFFFFFFFFu)
        return false;
    *id = static_cast<quint32>(value);
    return true;
}

// The "ux" field: version 1, then the size and value of the uid, then of the gid.
TItemOwner ItemOwner(zip_t* zip, zip_uint64_t index)
{
    for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
        zip_uint16_t length = 0;
        const zip_uint8_t* field =
            zip_file_extra_field_get_by_id(zip, index, kUnixOwnerId, 0, &length, where);
        if (!field || length < 2 || field[0] != 1)
            continue;
        const int uidSize = field[1];
        const int gidAt = 2 + uidSize;
        if (length < gidAt + 1 || length < gidAt + 1 + field[gidAt])
            continue;
        quint32 uid = 0;
        quint32 gid = 0;
        if (ReadId(field + 2, uidSize, &uid) && ReadId(field + gidAt + 1, field[gidAt], &gid))
            return {true, static_cast<uid_t>(uid), static_cast<gid_t>(gid)};
    }
    return {};
}

// A new file with a name of ours in the open folder, never through a link.
int CreateTempFile(int folderFd, QByteArray* name)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = ".tsc-restore-";
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = openat(folderFd, candidate.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

QString FolderFault(const QString& name, const TNoFollowError& why)
{
    if (why.Fault == nfUntrustedLink)
        return UntrustedLinkError(name, QFile::decodeName(why.Link));
    return FolderError(name, ErrnoText(why.Fault == nfTooManyLinks ? ELOOP : why.Code));
}

// Renames within one folder; `replace` false refuses to replace whatever came in meanwhile.
bool RenameInFolder(int folderFd, const QByteArray& from, const QByteArray& to, bool replace)
{
    if (!replace) {
        if (renameat2(folderFd, from.constData(), folderFd, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    return renameat(folderFd, from.constData(), folderFd, to.constData()) == 0;
}

// Copies the item's bytes into `fd`; empty when all arrived intact.
QString CopyItem(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat, int fd,
                 const QString& name, const QString& archive)
{
    zip_file_t* item = zip_fopen_index(zip, index, 0);
    if (!item)
        return ItemReadError(name, archive, QString::fromLocal8Bit(zip_strerror(zip)));
    QString error;
    zip_uint64_t total = 0;
    char buffer[65536];
    while (error.isEmpty()) {
        const zip_int64_t got = zip_fread(item, buffer, sizeof buffer);
        if (got < 0) {
            error = ItemReadError(name, archive, QString::fromLocal8Bit(zip_file_strerror(item)));
            break;
        }
        if (got == 0)
            break;
        total += static_cast<zip_uint64_t>(got);
        for (zip_int64_t done = 0; done < got;) {
            const ssize_t wrote = write(fd, buffer + done, static_cast<size_t>(got - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                error = WriteError(name, ErrnoText(wrote < 0 ? errno : ENOSPC));
                break;
            }
            done += wrote;
        }
    }
    // Closing checks the CRC of what was read.
    const int code = zip_fclose(item);
    if (error.isEmpty() && code != 0)
        error = ItemReadError(name, archive, ZipCodeText(code));
    if (error.isEmpty() && (stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        error = ItemDamagedError(name, archive);
    return error;
}

// Owner (only root may give files away), then mode bits, since chown may clear some, then
// the times, which chmod would not move but a later write would.
QString SetItemAttributes(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat, int fd,
                          const QString& name)
{
    const TItemOwner owner = ItemOwner(zip, index);
    if (owner.known && geteuid() == 0 && fchown(fd, owner.uid, owner.gid) != 0)
        return WriteError(name, ErrnoText(errno));
    const TItemTimes times = ItemTimes(zip, index, stat);
    struct timespec stamps[2] = {};
    stamps[0].tv_sec = static_cast<time_t>(times.accessed);
    stamps[1].tv_sec = static_cast<time_t>(times.modified);
    if (fchmod(fd, ItemMode(zip, index)) != 0 || futimens(fd, stamps) != 0)
        return WriteError(name, ErrnoText(errno));
    return {};
}

// What stands in the item's place: nothing, a regular file, or something the item must not
// replace.
enum TPlaceState
{
    psEmpty,
    psFile,
    psOther,
    psFailed, // errno says why
};

TPlaceState PlaceState(int folderFd, const QByteArray& leaf)
{
    struct stat info
    {
    };
    if (fstatat(folderFd, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? psEmpty : psFailed;
    return S_ISREG(info.st_mode) ? psFile : psOther;
}

// Whether the file in the item's place differs from the new content in `tempFd`. A file we
// cannot read counts as different: it goes to the trash, where it is kept all the same.
TPlaceState CompareWithPlace(int folderFd, const QByteArray& leaf, int tempFd, bool* same)
{
    *same = false;
    const TFileDescriptor existing(openat(
        folderFd, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (existing.Get() < 0)
        return errno == ELOOP ? psOther : errno == ENOENT ? psEmpty : psFile;
    struct stat info
    {
    };
    if (fstat(existing.Get(), &info) != 0)
        return psFile;
    if (!S_ISREG(info.st_mode))
        return psOther;
    struct stat temp
    {
    };
    *same = fstat(tempFd, &temp) == 0 && temp.st_size == info.st_size &&
            SameContent(existing.Get(), tempFd);
    return psFile;
}

// Writes one item into a new file in its folder and puts it in place only when complete, so
// a damaged item never replaces a file. The folder is reached by descriptor and kept open, so
// every step acts on the same folder whatever happens to the path meanwhile.
TExtractItem RestoreItem(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat,
                         const QString& name, const QString& archive)
{
    TExtractItem result;
    result.name = name;
    const QByteArray target = QFile::encodeName(name);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray leaf = target.mid(slash + 1);
    TNoFollowError why;
    const TFileDescriptor folder(
        OpenFolderNoFollow(slash > 0 ? target.left(slash) : QByteArray("/"), true, &why));
    if (folder.Get() < 0) {
        result.error = FolderFault(name, why);
        return result;
    }
    TPlaceState place = PlaceState(folder.Get(), leaf);
    if (place == psFailed) {
        result.error = WriteError(name, ErrnoText(errno));
        return result;
    }
    if (place == psOther) {
        result.error = NotAFileError(name);
        return result;
    }

    QByteArray tempName;
    TFileDescriptor temp(CreateTempFile(folder.Get(), &tempName));
    if (temp.Get() < 0) {
        result.error = WriteError(name, ErrnoText(errno));
        return result;
    }
    QString error = CopyItem(zip, index, stat, temp.Get(), name, archive);
    // Compared before the times are set: reading the new file would move its access time.
    bool same = false;
    if (error.isEmpty() && place == psFile) {
        place = CompareWithPlace(folder.Get(), leaf, temp.Get(), &same);
        if (place == psOther)
            error = NotAFileError(name);
    }
    if (error.isEmpty())
        error = SetItemAttributes(zip, index, stat, temp.Get(), name);
    if (!temp.Close() && error.isEmpty())
        error = WriteError(name, ErrnoText(errno));
    if (error.isEmpty() && place == psFile && !same) {
        TTrashError trashError;
        if (MoveToTrashAt(folder.Get(), leaf, name, &trashError))
            result.replacedToTrash = name;
        else
            error = TrashError(name, TrashErrorText(trashError));
    }
    // Only an identical file is replaced in place; after the trash move nothing should be
    // there, and whatever came meanwhile is not ours to replace.
    if (error.isEmpty() && !RenameInFolder(folder.Get(), tempName, leaf, place == psFile && same))
        error = WriteError(name, ErrnoText(errno));
    if (!error.isEmpty())
        unlinkat(folder.Get(), tempName.constData(), 0);
    result.restored = error.isEmpty();
    result.error = error;
    return result;
}

struct TPlannedItem
{
    zip_uint64_t index = 0;
    zip_stat_t stat{};
    QString name;
};

} // namespace

QString ItemPathFault(const QString& name)
{
    if (name.isEmpty())
        return Translate(QStringLiteral("Message"), QStringLiteral("ItemNameEmpty"),
                         QStringLiteral("the name is empty"));
    if (!name.startsWith(QLatin1Char('/')))
        return Translate(QStringLiteral("Message"), QStringLiteral("ItemNameRelative"),
                         QStringLiteral("the name is not an absolute path"));
    const QStringList segments = name.mid(1).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty())
            return Translate(QStringLiteral("Message"), QStringLiteral("ItemNameEmptySegment"),
                             QStringLiteral("the name has an empty path segment"));
        if (segment == u"." || segment == u"..")
            return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ItemNameDots"),
                                        QStringLiteral("the name has a \"%s\" segment")),
                              {segment});
    }
    return {};
}

TExtractResult ExtractArchive(const QString& archive, const std::atomic<bool>& FStop,
                              const TExtractProgress& progress)
{
    TExtractResult result;
    if (FStop) {
        result.status = esStopped;
        return result;
    }
    // Consistency checks catch damage that the directory alone would hide.
    const TArchiveReader reader(archive, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_t* zip = reader.Zip();
    if (!zip) {
        result.error = ArchiveOpenError(archive, reader.Error());
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Every name is checked before anything is written: an archive with one item that points
    // elsewhere is not one of ours.
    QList<TPlannedItem> plan;
    for (zip_int64_t i = 0; i < count; ++i) {
        TPlannedItem planned;
        planned.index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(zip, planned.index, 0, &planned.stat) != 0 || !planned.stat.name) {
            result.error = ArchiveReadError(archive, QString::fromLocal8Bit(zip_strerror(zip)));
            return result;
        }
        planned.name = QString::fromUtf8(planned.stat.name);
        if (planned.name.endsWith(QLatin1Char('/')))
            continue; // a folder item; folders are made for the files
        const QString fault = ItemPathFault(planned.name);
        if (!fault.isEmpty()) {
            result.items.append({planned.name, false, fault, {}});
            if (result.error.isEmpty())
                result.error = FormatText(
                    Translate(QStringLiteral("Message"), QStringLiteral("ArchiveItemRefused"),
                              QStringLiteral("The archive \"%s\" holds the item \"%s\", which is "
                                             "refused: %s. Nothing was restored from it.")),
                    {archive, planned.name, fault});
        }
        plan.append(planned);
    }
    if (!result.error.isEmpty())
        return result;

    for (qsizetype i = 0; i < plan.size(); ++i) {
        // Between files: every file written so far is whole, the rest wait for the next
        // restore of the archive, which stays.
        if (i > 0 && FStop) {
            result.status = result.error.isEmpty() ? esStopped : esFailed;
            return result;
        }
        const TPlannedItem& planned = plan.at(i);
        result.items.append(RestoreItem(zip, planned.index, planned.stat, planned.name, archive));
        if (!result.items.last().error.isEmpty() && result.error.isEmpty())
            result.error = result.items.last().error;
        if (progress)
            progress(i + 1, plan.size());
    }
    result.status = result.error.isEmpty() ? esRestored : esFailed;
    return result;
}

QString ReplacedToTrashText(const QString& path)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("RestoreReplacedToTrash"),
                  QStringLiteral("replaced, the file found there went to the trash: %s")),
        {path});
}

QStringList RecycleCheckedArchives(const QStringList& archives)
{
    QStringList recycled;
    for (const QString& archive : archives) {
        if (RecycleFile(archive))
            recycled.append(archive);
    }
    return recycled;
}

TRestoreReport RestoreCheckedArchives(const QStringList& archives, const std::atomic<bool>& FStop,
                                      const TRestoreEvents& events)
{
    TRestoreReport report;
    if (events.Started)
        events.Started(static_cast<int>(archives.size()));
    for (const QString& archive : archives) {
        if (FStop)
            break;
        if (events.Extracting)
            events.Extracting(archive);
        TExtractProgress progress;
        if (events.ItemProgress)
            progress = [&](qint64 done, qint64 count) {
                events.ItemProgress(archive, done, count);
            };
        const TExtractResult result = ExtractArchive(archive, FStop, progress);
        for (const TExtractItem& item : result.items) {
            if (!item.replacedToTrash.isEmpty())
                report.replacedToTrash.append(item.replacedToTrash);
        }
        if (result.status == esFailed) {
            report.status = esFailed;
            report.failedArchive = archive;
            report.failure = result;
            if (events.Failed)
                events.Failed(archive, result);
            return report;
        }
        if (result.status == esRestored) {
            report.restored.append(archive);
            if (events.Extracted)
                events.Extracted(archive);
        } else if (!result.items.isEmpty()) {
            report.partlyRestored = archive;
        }
    }
    if (report.restored.size() < archives.size())
        report.status = esStopped;
    // Only archives whose files are back go to the trash: after a stop the others may hold the
    // only copy of files that were deleted for good.
    report.recycled =
        events.Recycle ? events.Recycle(report.restored) : RecycleCheckedArchives(report.restored);
    if (events.Finished)
        events.Finished();
    return report;
}
