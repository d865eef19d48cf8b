#include "BackupArchive.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "platform/FileDescriptor.h"
#include "removal/LazyZip.h"
#include "removal/RemovalProgress.h"
#include "removal/ScannedFile.h"
#include "search/FileRecordStore.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString ArchiveCreateError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ArchiveCreateErr"),
                                QStringLiteral("The archive \"%s\" cannot be created: %s.")),
                      {a0, a1});
}

QString FileReadError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("BackupReadErr"),
                                QStringLiteral("The file \"%s\" cannot be read: %s.")),
                      {a0, a1});
}

QString ArchiveAddError(const QString& a0, const QString& a1)
{
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("ArchiveAddErr"),
                  QStringLiteral("The file \"%s\" cannot be added to the archive: %s.")),
        {a0, a1});
}

QString ArchiveWriteError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ArchiveWriteErr"),
                                QStringLiteral("The archive \"%s\" cannot be written: %s.")),
                      {a0, a1});
}

QString BackupFolderMissingError(const QString& a0)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("BackupFolderMissing"),
                                QStringLiteral("The backup folder \"%s\" does not exist.")),
                      {a0});
}

QString LeftoverError(const QString& a0)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("BackupLeftover"),
                                QStringLiteral("The temporary file \"%s\" could not be removed.")),
                      {a0});
}

constexpr qint64 kStampUnitsPerDay = 100000000; // eight decimals of a day
// A later backup that finds its name taken moves on by one unit; this many tries at most.
constexpr int kNameTries = 1000;
// How long a backup waits for another one to finish cleaning the folder: 2 s.
constexpr int kLockTries = 200;
constexpr useconds_t kLockWaitUs = 10000;

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void Report(const TBackupProgress& progress, TRemovalCode code, qint64 value)
{
    if (progress)
        progress(static_cast<int>(code), value);
}

QString NameForUnits(qint64 units, const QString& decimalSeparator)
{
    return QStringLiteral("TSC") + QString::number(units / kStampUnitsPerDay) + decimalSeparator +
           QStringLiteral("%1").arg(units % kStampUnitsPerDay, 8, 10, QLatin1Char('0')) +
           QStringLiteral(".bak");
}

bool FitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() &&
           value <= std::numeric_limits<qint32>::max();
}

void AppendLe32(QByteArray* bytes, qint64 value)
{
    const auto word = static_cast<quint32>(static_cast<qint32>(value));
    for (int shift = 0; shift < 32; shift += 8)
        bytes->append(static_cast<char>((word >> shift) & 0xFF));
}

// The "UT" field: a flags byte, then the times it names. The central copy holds only the
// modification time, as Info-ZIP writes it.
QByteArray ExtendedTimestamp(const struct statx& info, bool central)
{
    const qint64 birth =
        (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    const qint64 times[3] = {info.stx_mtime.tv_sec, info.stx_atime.tv_sec, birth};
    // A time that 32 bits cannot hold is left out; the DOS time still stands for it.
    quint8 flags = 0;
    for (int i = 0; i < 3; ++i) {
        if (FitsInt32(times[i]))
            flags = static_cast<quint8>(flags | (1u << i));
    }
    if (!(flags & 1u))
        return {};
    QByteArray field(1, static_cast<char>(flags));
    for (int i = 0; i < (central ? 1 : 3); ++i) {
        if (flags & (1u << i))
            AppendLe32(&field, times[i]);
    }
    return field;
}

// Owns the archive while it is written under a temporary name; whatever happens before
// Commit, no file of it stays behind. Every step goes through the folder opened (and locked)
// first, so a folder link switched meanwhile neither scatters the files nor strands the
// temporary one where no removal looks.
class TPendingArchive
{
public:
    ~TPendingArchive()
    {
        Discard();
        if (fFolderLock >= 0)
            close(fFolderLock);
    }

    // Drops what was written; the path of a temporary file that could not be removed, else
    // empty.
    QString Discard()
    {
        if (fZip)
            zip_discard(fZip);
        fZip = nullptr;
        const QByteArray leaf = std::exchange(fTempLeaf, {});
        if (leaf.isEmpty() || unlinkat(fFolderLock, leaf.constData(), 0) == 0 || errno == ENOENT)
            return {};
        return ReachedFolder(fFolder) + QFile::decodeName(leaf);
    }

    bool Open(const QString& folder, const QString& finalName, QString* error);
    // False for a file that cannot be read; a file that is gone or changed since the scan is
    // skipped with true and `added` false.
    bool Add(const TDuplicateFile& file, bool* added, QString* error);
    bool Close(const std::atomic<bool>& canceled, QString* error);
    bool Commit(const QString& folder, qint64 units, const QString& decimalSeparator,
                QString* finalPath, QString* error);
    int Items() const { return fItems; }

private:
    // `leaf` in the folder held open, by a path that the kernel resolves through the
    // descriptor: for libzip, which takes paths and writes its own temporary file beside.
    QByteArray InFolder(const QByteArray& leaf) const
    {
        return DescriptorPath(fFolderLock) + '/' + leaf;
    }

    // `folder`, or where the archive really went when that no longer leads to it (a folder
    // link switched while the backup was written).
    QString ReachedFolder(const QString& folder) const
    {
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (fstat(fFolderLock, &held) != 0 ||
            (stat(QFile::encodeName(folder).constData(), &named) == 0 &&
             held.st_dev == named.st_dev && held.st_ino == named.st_ino))
            return folder;
        char real[PATH_MAX];
        const ssize_t length = readlink(InFolder({}).chopped(1).constData(), real, sizeof real);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof real)
            return folder;
        return IncludeBackslash(QFile::decodeName(QByteArray(real, length)));
    }

    QString fFolder;
    QString fFinalPath; // for the messages: the name the user will see
    QByteArray fTempLeaf;
    QByteArray fTempName; // fTempLeaf by InFolder
    zip_t* fZip = nullptr;
    int fItems = 0;
    int fFolderLock = -1;
};

// Hidden temporary archives: ours, and the one libzip writes beside it while closing.
bool IsTemporaryArchive(const char* name)
{
    return std::strncmp(name, ".TSC", 4) == 0 && std::strstr(name, ".bak-") != nullptr;
}

// Every backup holds a shared lock on its folder while it writes. Whoever gets the folder
// alone finds only temporaries of backups that were killed, and removes them.
int LockBackupFolder(const QString& folder)
{
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (DIR* dir = fdopendir(dup(fd))) {
            while (const dirent* entry = readdir(dir)) {
                struct stat info
                {
                };
                if (IsTemporaryArchive(entry->d_name) &&
                    fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(info.st_mode))
                    unlinkat(fd, entry->d_name, 0);
            }
            closedir(dir);
        }
    }
    // Held while this backup writes. Others hold the folder alone only as long as they clean.
    for (int tries = 0; flock(fd, LOCK_SH | LOCK_NB) != 0; ++tries) {
        if (errno != EWOULDBLOCK || tries == kLockTries) {
            const int code = errno;
            close(fd);
            errno = code;
            return -1;
        }
        usleep(kLockWaitUs);
    }
    return fd;
}

bool TPendingArchive::Open(const QString& folder, const QString& finalName, QString* error)
{
    fFolder = folder;
    fFinalPath = folder + finalName;
    fFolderLock = LockBackupFolder(folder);
    if (fFolderLock < 0) {
        *error = ArchiveCreateError(fFinalPath, ErrnoText(errno));
        return false;
    }
    // A dot name: the restore list never shows it, even if the program dies while writing.
    QByteArray pattern = InFolder(QFile::encodeName(QLatin1Char('.') + finalName) + "-XXXXXX");
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = ArchiveCreateError(fFinalPath, ErrnoText(errno));
        return false;
    }
    close(fd);
    fTempName = pattern;
    fTempLeaf = pattern.mid(pattern.lastIndexOf('/') + 1);
    int code = 0;
    fZip = zip_open(fTempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!fZip) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        *error =
            ArchiveCreateError(fFinalPath, QString::fromLocal8Bit(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return false;
    }
    return true;
}

// The owner field: version 1, then the uid and the gid, four bytes each.
QByteArray UnixOwner(const struct statx& info)
{
    QByteArray field(1, '\x01');
    field.append('\x04');
    AppendLe32(&field, static_cast<qint32>(info.stx_uid));
    field.append('\x04');
    AppendLe32(&field, static_cast<qint32>(info.stx_gid));
    return field;
}

bool SetExtraField(zip_t* zip, zip_uint64_t item, quint16 id, const QByteArray& local,
                   const QByteArray& central)
{
    return zip_file_extra_field_set(zip, item, id, ZIP_EXTRA_FIELD_NEW,
                                    reinterpret_cast<const zip_uint8_t*>(local.constData()),
                                    static_cast<zip_uint16_t>(local.size()), ZIP_FL_LOCAL) == 0 &&
           zip_file_extra_field_set(zip, item, id, ZIP_EXTRA_FIELD_NEW,
                                    reinterpret_cast<const zip_uint8_t*>(central.constData()),
                                    static_cast<zip_uint16_t>(central.size()), ZIP_FL_CENTRAL) == 0;
}

// An item's content, read when the archive is written: the file is opened again the way the
// scan reached it, and the read fails when it is not that file or changes while it is read.
struct TItemSource
{
    const TDuplicateFile* File = nullptr;
    TScannedFile Opened;
    zip_error_t Error{};
};

zip_int64_t Failure(TItemSource* source, int zipCode, int systemCode)
{
    zip_error_set(&source->Error, zipCode, systemCode);
    return -1;
}

zip_int64_t ReadItem(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<TItemSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->Opened = TScannedFile(*source->File, TScannedFile::lkNone);
        if (source->Opened.State() == sfFailed)
            return Failure(source, ZIP_ER_OPEN, source->Opened.Error());
        if (source->Opened.State() != sfSame)
            return Failure(source, ZIP_ER_CHANGED, 0);
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t got = 0;
        do {
            got = read(source->Opened.Fd(), data, length);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return Failure(source, ZIP_ER_READ, errno);
        if (got == 0 && !source->Opened.Unchanged())
            return Failure(source, ZIP_ER_CHANGED, 0);
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        source->Opened = TScannedFile();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = static_cast<zip_uint64_t>(source->File->FileSize);
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->Error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->Error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return Failure(source, ZIP_ER_OPNOTSUPP, 0);
    }
}

bool TPendingArchive::Add(const TDuplicateFile& file, bool* added, QString* error)
{
    *added = false;
    const QString fullPath = file.FileName();
    // Full, clean paths: the restore takes nothing else.
    if (!QDir::isAbsolutePath(fullPath) || QDir::cleanPath(fullPath) != fullPath) {
        *error = FileReadError(fullPath, ErrnoText(EINVAL));
        return false;
    }
    const TScannedFile opened(file, TScannedFile::lkNone);
    // Gone or changed: it is not removed either, so it needs no place in the archive.
    if (opened.State() == sfGone || opened.State() == sfChanged ||
        opened.State() == sfFolderChanged)
        return true;
    // The content is read when the archive is written; a file that cannot be read must fail
    // now, before a single file is removed.
    if (opened.State() != sfSame) {
        *error = FileReadError(fullPath, ErrnoText(opened.Error()));
        return false;
    }
    struct statx info
    {
    };
    if (statx(opened.Fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        *error = FileReadError(fullPath, ErrnoText(errno));
        return false;
    }

    zip_error_t zipError;
    zip_error_init(&zipError);
    auto* state = new TItemSource;
    state->File = &file;
    zip_error_init(&state->Error);
    zip_source_t* source = zip_source_function_create(ReadItem, state, &zipError);
    if (!source) {
        zip_error_fini(&state->Error);
        delete state;
        *error = FileReadError(fullPath, QString::fromLocal8Bit(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    const zip_int64_t index = zip_file_add(fZip, fullPath.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        *error = ArchiveAddError(fullPath, QString::fromLocal8Bit(zip_strerror(fZip)));
        return false;
    }
    const auto item = static_cast<zip_uint64_t>(index);
    const zip_uint32_t unixMode = S_IFREG | (info.stx_mode & 07777u);
    const QByteArray owner = UnixOwner(info);
    const QByteArray local = ExtendedTimestamp(info, false);
    const QByteArray central = ExtendedTimestamp(info, true);
    bool ok =
        zip_file_set_external_attributes(fZip, item, 0, ZIP_OPSYS_UNIX, unixMode << 16) == 0 &&
        zip_file_set_mtime(fZip, item, static_cast<time_t>(info.stx_mtime.tv_sec), 0) == 0 &&
        SetExtraField(fZip, item, kUnixOwnerId, owner, owner);
    if (ok && !local.isEmpty())
        ok = SetExtraField(fZip, item, kExtendedTimestampId, local, central);
    if (!ok) {
        *error = ArchiveAddError(fullPath, QString::fromLocal8Bit(zip_strerror(fZip)));
        return false;
    }
    ++fItems;
    *added = true;
    return true;
}

int CancelWriting(zip_t*, void* canceled)
{
    return static_cast<const std::atomic<bool>*>(canceled)->load() ? 1 : 0;
}

bool TPendingArchive::Close(const std::atomic<bool>& canceled, QString* error)
{
    // Writing reads every file; a cancel must not wait for all of them.
    zip_register_cancel_callback_with_state(fZip, CancelWriting, nullptr,
                                            const_cast<void*>(static_cast<const void*>(&canceled)));
    if (zip_close(fZip) != 0) {
        if (!canceled)
            *error = ArchiveWriteError(fFinalPath, QString::fromLocal8Bit(zip_strerror(fZip)));
        return false;
    }
    fZip = nullptr;
    // The originals are removed for good next: the archive must be on the disk first.
    const int fd = openat(fFolderLock, fTempLeaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        *error = ArchiveWriteError(fFinalPath, ErrnoText(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    close(fd);
    return true;
}

// Never replaces an archive: a name already taken holds files that may be gone.
int RenameNoReplace(int folder, const QByteArray& from, const QByteArray& to)
{
    if (renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without that flag.
    struct stat taken
    {
    };
    if (fstatat(folder, to.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return EEXIST;
    return renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

bool TPendingArchive::Commit(const QString& folder, qint64 units, const QString& decimalSeparator,
                             QString* finalPath, QString* error)
{
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QString name = NameForUnits(units + attempt, decimalSeparator);
        const QString path = folder + name;
        const int code = RenameNoReplace(fFolderLock, fTempLeaf, QFile::encodeName(name));
        if (code == EEXIST)
            continue;
        if (code != 0) {
            *error = ArchiveWriteError(path, ErrnoText(code));
            return false;
        }
        fTempLeaf.clear();
        fTempName.clear();
        *finalPath = ReachedFolder(folder) + name;
        fsync(fFolderLock);
        return true;
    }
    *error = ArchiveWriteError(fFinalPath, ErrnoText(EEXIST));
    return false;
}

bool WriteBackup(const QList<const TDuplicateFile*>& files, const QString& backupFolder,
                 const std::atomic<bool>& canceled, const TBackupProgress& progress,
                 const TBackupNaming& naming, QString* archivePath, TArchivedFiles* archived,
                 QString* error)
{
    if (backupFolder.isEmpty()) {
        *error = Translate(QStringLiteral("Message"), QStringLiteral("NoBackupFolder"),
                           QStringLiteral("No backup folder is set."));
        return false;
    }
    const QString folder = IncludeBackslash(backupFolder);
    if (!QFileInfo(folder).isDir()) {
        *error = BackupFolderMissingError(backupFolder);
        return false;
    }
    const TDateTime now = naming.Now ? naming.Now() : NowLocalDateTime();
    const QString separator =
        naming.DecimalSeparator.isEmpty() ? UserDecimalSeparator() : naming.DecimalSeparator;
    const qint64 units = std::llround(now * static_cast<double>(kStampUnitsPerDay));

    TPendingArchive archive;
    // A temporary file that stays behind is named with the failure, so that it can be removed;
    // a cancel reports no failure, only a line on stderr.
    const auto leftover = qScopeGuard([&] {
        const QString stays = archive.Discard();
        if (stays.isEmpty())
            return;
        if (!error->isEmpty())
            *error += QLatin1Char(' ') + LeftoverError(stays);
        else
            qWarning("twinscout: the temporary file %s could not be removed",
                     qUtf8Printable(stays));
    });
    if (!archive.Open(folder, NameForUnits(units, separator), error))
        return false;
    TArchivedFiles added;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (canceled)
            return false;
        bool isAdded = false;
        if (!archive.Add(*files.at(i), &isAdded, error))
            return false;
        if (isAdded)
            added.insert(files.at(i));
        Report(progress, rpBackupFile, i);
    }
    if (canceled)
        return false;
    // Nothing left to keep; an archive without items would only clutter the restore list.
    if (archive.Items() == 0)
        return true;
    if (!archive.Close(canceled, error))
        return false;
    if (!archive.Commit(folder, units, separator, archivePath, error))
        return false;
    if (archived)
        *archived = std::move(added);
    return true;
}

} // namespace

QString UserDecimalSeparator()
{
    return QLocale().decimalPoint();
}

QString BackupArchiveName(TDateTime now, const QString& decimalSeparator)
{
    return NameForUnits(std::llround(now * static_cast<double>(kStampUnitsPerDay)),
                        decimalSeparator);
}

bool BackupScannedFiles(const QList<const TDuplicateFile*>& files, const QString& backupFolder,
                        const std::atomic<bool>& canceled, const TBackupProgress& progress,
                        QString* backerrmsg, const TBackupNaming& naming, QString* archivePath,
                        TArchivedFiles* archived)
{
    const qint64 count = files.size();
    Report(progress, rpBackupStart, count + 2);
    QString error;
    QString path;
    const bool written =
        WriteBackup(files, backupFolder, canceled, progress, naming, &path, archived, &error);
    if (archivePath)
        *archivePath = path;
    if (!error.isEmpty()) {
        if (backerrmsg)
            *backerrmsg = error;
        Report(progress, rpBackupFailed, 0);
    }
    Report(progress, rpBackupEnd, count);
    return written;
}

bool BackupCheckedFiles(const QStringList& files, const QString& backupFolder,
                        const std::atomic<bool>& canceled, const TBackupProgress& progress,
                        QString* backerrmsg, const TBackupNaming& naming, QString* archivePath)
{
    // Files named by path are taken as they are now.
    TFileRecordStore store;
    QList<const TDuplicateFile*> records;
    for (const QString& file : files)
        records.append(store.NewFileFromPath(QDir::cleanPath(QFileInfo(file).absoluteFilePath())));
    return BackupScannedFiles(records, backupFolder, canceled, progress, backerrmsg, naming,
                              archivePath);
}
