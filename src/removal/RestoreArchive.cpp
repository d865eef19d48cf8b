#include "RestoreArchive.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "removal/BackupArchive.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QByteArray>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

QString FolderError(const QString& a0, const QString& a1)
{
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("RestoreFolderErr"),
                                QStringLiteral("The folder of \"%s\" cannot be made: %s.")),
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

// Years 1 to 9999, all a date-time number can show.
constexpr TDateTime kFirstDay = -693593.0;
constexpr TDateTime kBeyondLastDay = 2958466.0;
constexpr mode_t kDefaultMode = 0644;

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString ZipCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Closes a read-only archive however the caller leaves.
class TArchiveReader
{
public:
    explicit TArchiveReader(const QString& path, int flags = ZIP_RDONLY)
    {
        int code = 0;
        fZip = zip_open(QFile::encodeName(path).constData(), flags, &code);
        if (!fZip)
            fError = ZipCodeText(code);
    }
    ~TArchiveReader()
    {
        if (fZip)
            zip_discard(fZip);
    }
    TArchiveReader(const TArchiveReader&) = delete;
    TArchiveReader& operator=(const TArchiveReader&) = delete;

    zip_t* Zip() const { return fZip; }
    QString Error() const { return fError; }

private:
    zip_t* fZip = nullptr;
    QString fError;
};

qint64 CountItems(const QString& path)
{
    const TArchiveReader reader(path);
    return reader.Zip() ? zip_get_num_entries(reader.Zip(), 0) : -1;
}

// The long time format without the time zone, which a backup time does not need.
QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    return result.trimmed();
}

// Makes every missing folder above `file`.
int MakeParentFolders(const QByteArray& file)
{
    for (qsizetype slash = file.indexOf('/', 1); slash > 0; slash = file.indexOf('/', slash + 1)) {
        const QByteArray folder = file.left(slash);
        if (mkdir(folder.constData(), 0777) == 0)
            continue;
        const int code = errno;
        struct stat info
        {
        };
        if (code != EEXIST)
            return code;
        if (stat(folder.constData(), &info) != 0)
            return errno;
        if (!S_ISDIR(info.st_mode))
            return ENOTDIR;
    }
    return 0;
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

// Copies one item into a new file beside its target and puts it in place only when complete,
// so a damaged item never replaces a file.
QString RestoreItem(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat, const QString& name,
                    const QString& archive)
{
    const QByteArray target = QFile::encodeName(name);
    if (const int code = MakeParentFolders(target))
        return FolderError(name, ErrnoText(code));
    QByteArray temp = target.left(target.lastIndexOf('/') + 1) + ".tsc-restore-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("\"%1\" cannot be written: %2.").arg(name, ErrnoText(errno));

    QString error;
    zip_file_t* item = zip_fopen_index(zip, index, 0);
    if (!item)
        error = QStringLiteral("\"%1\" cannot be read from the archive \"%2\": %3.")
                    .arg(name, archive, QString::fromLocal8Bit(zip_strerror(zip)));
    zip_uint64_t total = 0;
    char buffer[65536];
    while (item && error.isEmpty()) {
        const zip_int64_t got = zip_fread(item, buffer, sizeof buffer);
        if (got < 0) {
            error = QStringLiteral("\"%1\" cannot be read from the archive \"%2\": %3.")
                        .arg(name, archive, QString::fromLocal8Bit(zip_file_strerror(item)));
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
                error = QStringLiteral("\"%1\" cannot be written: %2.")
                            .arg(name, ErrnoText(wrote < 0 ? errno : ENOSPC));
                break;
            }
            done += wrote;
        }
    }
    if (item) {
        // Closing checks the CRC of what was read.
        const int code = zip_fclose(item);
        if (error.isEmpty() && code != 0)
            error = QStringLiteral("\"%1\" cannot be read from the archive \"%2\": %3.")
                        .arg(name, archive, ZipCodeText(code));
    }
    if (error.isEmpty() && (stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        error = QStringLiteral("\"%1\" cannot be read from the archive \"%2\": it is damaged.")
                    .arg(name, archive);

    if (error.isEmpty()) {
        const TItemTimes times = ItemTimes(zip, index, stat);
        struct timespec stamps[2] = {};
        stamps[0].tv_sec = static_cast<time_t>(times.accessed);
        stamps[1].tv_sec = static_cast<time_t>(times.modified);
        if (fchmod(fd, ItemMode(zip, index)) != 0 || futimens(fd, stamps) != 0)
            error = QStringLiteral("\"%1\" cannot be written: %2.").arg(name, ErrnoText(errno));
    }
    if (close(fd) != 0 && error.isEmpty())
        error = QStringLiteral("\"%1\" cannot be written: %2.").arg(name, ErrnoText(errno));
    if (error.isEmpty() && rename(temp.constData(), target.constData()) != 0)
        error = QStringLiteral("\"%1\" cannot be written: %2.").arg(name, ErrnoText(errno));
    if (!error.isEmpty())
        unlink(temp.constData());
    return error;
}

struct TPlannedItem
{
    zip_uint64_t index = 0;
    zip_stat_t stat{};
    QString name;
};

} // namespace

bool ParseBackupArchiveName(const QString& name, const QString& decimalSeparator, TDateTime* stamp)
{
    if (name.size() <= 7 || !name.startsWith(QLatin1String("TSC")) ||
        !name.endsWith(QLatin1String(".bak")))
        return false;
    // The number as the user writes it: no group separators, an optional exponent.
    const QString separator = QRegularExpression::escape(decimalSeparator);
    const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(separator));
    QString number = name.mid(3, name.size() - 7);
    if (decimalSeparator.isEmpty() || !pattern.match(number).hasMatch())
        return false;
    number.replace(decimalSeparator, QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value) || value < kFirstDay || value >= kBeyondLastDay)
        return false;
    *stamp = value;
    return true;
}

QString BackupCaption(TDateTime stamp)
{
    const QDateTime time = DateTimeToQDateTime(stamp);
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), LongTimeFormat(locale));
}

QList<TNodeData> ListBackupArchives(const QString& folder)
{
    return ListBackupArchives(folder, UserDecimalSeparator());
}

QList<TNodeData> ListBackupArchives(const QString& folder, const QString& decimalSeparator)
{
    QList<TNodeData> nodes;
    const QString path = IncludeBackslash(folder);
    if (path.isEmpty())
        return nodes;
    QDirIterator entries(path, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = entries.fileName();
        TDateTime stamp = 0;
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !info.isFile() ||
            !ParseBackupArchiveName(name, decimalSeparator, &stamp))
            continue;
        TNodeData node;
        node.caption = BackupCaption(stamp);
        node.filename = path + name;
        node.filesize = info.size();
        node.stamp = stamp;
        node.itemCount = CountItems(node.filename);
        nodes.append(node);
    }
    return nodes;
}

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
            result.items.append({planned.name, false, fault});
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
        const TPlannedItem& planned = plan.at(i);
        const QString error = RestoreItem(zip, planned.index, planned.stat, planned.name, archive);
        result.items.append({planned.name, error.isEmpty(), error});
        if (!error.isEmpty() && result.error.isEmpty())
            result.error = error;
        if (progress)
            progress(i + 1, plan.size());
    }
    result.status = result.error.isEmpty() ? esRestored : esFailed;
    return result;
}

QStringList RecycleCheckedArchives(const QStringList& archives)
{
    QStringList recycled;
    for (const QString& archive : archives) {
        if (DeleteToRecycleBin(archive, true))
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
        const TExtractResult result = ExtractArchive(archive, FStop);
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
