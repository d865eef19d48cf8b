/*
 * Collects file helpers: size and icon-size formatting, existence and size checks, version data
 * for the program's own executable, lock checks, removal to the trash or for good, and well-known
 * folders. The removal functions report failure through the optional reason and error pointers via
 * Failed, with message texts looked up through Translate. Existence tests use lstat, so a symlink
 * is judged by itself and not by its target.
 */
#include "PublicFuns.h"

#include "EnvironmentStrings.h"
#include "LanguageTables.h"
#include "platform/FileLock.h"
#include "platform/Trash.h"
#include "TextFormat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool PathExists(const QByteArray& native)
{
    struct stat info
    {
    };
    // A path the user may not look into still exists.
    return lstat(native.constData(), &info) == 0 || errno == EACCES;
}

QString Scaled(double value, const char* unit)
{
    // Two decimals, with the locale's decimal and group separators.
    return QLocale().toString(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(unit);
}

// Keeps why a removal failed; always false, so callers can return it.
bool Failed(QString* reason, int* error, const QString& text, int code)
{
    if (reason)
        *reason = text;
    if (error)
        *error = code;
    return false;
}

QString WithSlash(const QString& path)
{
    return IncludeBackslash(path);
}

} // namespace

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString TrashErrorText(const TTrashError& error)
{
    // tfNone and tfSystem already carry their text in Detail; tfNoTrash puts Detail into %s; any
    // value the switch does not list falls back to Detail.
    switch (error.Fault) {
    case tfNone:
    case tfSystem:
        return error.Detail;
    case tfNoDataFolder:
        return Translate(
            QStringLiteral("Message"), QStringLiteral("TrashNoDataFolder"),
            QStringLiteral("The user's data folder is unknown, so there is no trash."));
    case tfHomeTrash:
        return Translate(QStringLiteral("Message"), QStringLiteral("TrashNotCreated"),
                         QStringLiteral("The trash folder cannot be created."));
    case tfNoTrash:
        return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("TrashNone"),
                                    QStringLiteral("No trash can take files on %s.")),
                          {error.Detail});
    case tfInfoFile:
        return Translate(QStringLiteral("Message"), QStringLiteral("TrashInfoErr"),
                         QStringLiteral("The trash information cannot be written."));
    case tfTooMany:
        return Translate(QStringLiteral("Message"), QStringLiteral("TrashFull"),
                         QStringLiteral("The trash holds too many items of this name."));
    case tfStillThere:
        return Translate(QStringLiteral("Message"), QStringLiteral("TrashStillThere"),
                         QStringLiteral("The file is still in its place."));
    }
    return error.Detail;
}

QString FormatSize(qint64 size)
{
    constexpr double kKB = 1024.0;
    constexpr double kMB = kKB * 1024.0;
    constexpr double kGB = kMB * 1024.0;
    constexpr double kTB = kGB * 1024.0;
    if (size == -1)
        return QStringLiteral("-");
    const auto n = static_cast<double>(size);
    // Below 1024 the count is shown whole. From there on it is scaled: 1536 gives "1.50 KB", and
    // 1048576 gives "1.00 MB".
    if (size < 1024)
        return QLocale().toString(size) +
               (size == 1 ? QStringLiteral(" Byte") : QStringLiteral(" Bytes"));
    if (n < kMB)
        return Scaled(n / kKB, "KB");
    if (n < kGB)
        return Scaled(n / kMB, "MB");
    if (n < kTB)
        return Scaled(n / kGB, "GB");
    return Scaled(n / kTB, "TB");
}

int IconSizeForDpi(double dpi)
{
    // The bounds are inclusive: 96 dpi gives 16, 120 gives 20, 144 gives 24, and 192 gives 32.
    if (dpi <= 96)
        return 16;
    if (dpi <= 122)
        return 20;
    if (dpi <= 144)
        return 24;
    return 32;
}

bool FileExistsEx(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (PathExists(QFile::encodeName(path)))
        return true;
    // Only a name without an extension is retried with the extensions: "tool" checks tool.exe and
    // the others, but a missing "a.txt" is just false.
    if (!QFileInfo(path).suffix().isEmpty())
        return false;
    for (const char* extension : {".exe", ".com", ".bat", ".cmd", ".dll"}) {
        if (PathExists(QFile::encodeName(path + QLatin1String(extension))))
            return true;
    }
    return false;
}

QString IncludeBackslash(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

qint64 GetFileSizeByName(const QString& path)
{
    struct stat info
    {
    };
    // A relative path is resolved against the current folder. stat follows symlinks, so a link to
    // a regular file reports the target's size; a folder, device or missing path gives 0.
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (path.isEmpty() || stat(native.constData(), &info) != 0)
        return 0;
    return S_ISREG(info.st_mode) ? static_cast<qint64>(info.st_size) : 0;
}

TFixedFileInfo GetFileFixedVersion(const QString& path)
{
    TFixedFileInfo info;
    // Canonical paths are compared, so a relative path or a symlink to the executable still
    // matches.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (path.isEmpty() || self.isEmpty() || QFileInfo(path).canonicalFilePath() != self)
        return info;
    // Missing or non-numeric parts count as 0: "2.5.1" gives MS 0x00020005 and LS 0x00010000.
    const QStringList parts = QStringLiteral(TWINSCOUT_VERSION).split(QLatin1Char('.'));
    auto part = [&parts](int i) { return i < parts.size() ? parts.at(i).toUInt() : 0u; };
    info.dwSignature = 0xFEEF04BD;
    info.dwStrucVersion = 0x00010000;
    info.dwFileVersionMS = (part(0) << 16) | part(1);
    info.dwFileVersionLS = (part(2) << 16) | part(3);
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = 0x3F;
    info.dwFileOS = 0x00040004; // the value Windows gives a 32-bit NT program
    info.dwFileType = 1;        // an application
    return info;
}

bool IsFileInUse(const QString& path)
{
    // With O_NOFOLLOW a symlink fails to open. A path that cannot be opened is reported as not in
    // use.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool locked = IsLockedByOthers(fd);
    close(fd);
    return locked;
}

bool DeleteToRecycleBin(const QString& path, bool toRecycleBin, QString* reason, int* error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    // An empty or missing path counts as already removed.
    if (path.isEmpty() || lstat(native.constData(), &info) != 0)
        return true;
    // Only regular files are checked for locks.
    if (S_ISREG(info.st_mode) && IsFileInUse(path))
        return Failed(reason, error,
                      Translate(QStringLiteral("Message"), QStringLiteral("FileInUse"),
                                QStringLiteral("The file is in use by another process.")),
                      EBUSY);
    if (toRecycleBin) {
        TTrashError why;
        // A trash failure has no errno, so error is set to 0.
        return MoveToTrash(path, &why) || Failed(reason, error, TrashErrorText(why), 0);
    }
    // Otherwise a folder is removed recursively through QDir. Anything else goes through unlink,
    // which removes a symlink itself and not its target.
    if (S_ISDIR(info.st_mode))
        return QDir(path).removeRecursively();
    return unlink(native.constData()) == 0 || Failed(reason, error, SystemErrorText(errno), errno);
}

bool DeleteFileForced(const QString& path, QString* reason, int* error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (path.isEmpty() || lstat(native.constData(), &info) != 0)
        return true;
    // No lock check is made here; unlinking a folder fails, and that failure is reported through
    // reason and error.
    return unlink(native.constData()) == 0 || Failed(reason, error, SystemErrorText(errno), errno);
}

QString ProgramFilesDir()
{
    return WithSlash(ExpandPathTokens(QStringLiteral("%PROGRAM_FILES%")));
}

QString ProgramW6432Dir()
{
    return {}; // filled only for a 32-bit program on a 64-bit system
}

QString AppDataDir()
{
    // The user's generic configuration folder, commonly ~/.config.
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString WindowsDir()
{
    return WithSlash(ExpandPathTokens(QStringLiteral("%WINDOWS%")));
}
