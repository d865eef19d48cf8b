#include "ExportTarget.h"

#include "config/LanguageTables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Read without changing it: setting the umask to read it back would race with other threads
// creating files.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

QString NotRegularText()
{
    return Translate(QStringLiteral("Message"), QStringLiteral("ExportNotRegular"),
                     QStringLiteral("It is not a regular file."));
}

} // namespace

TExportTarget ExportTargetOf(const QString& path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return TExportTarget::Missing;
    if (S_ISLNK(info.st_mode))
        return TExportTarget::Link;
    if (S_ISDIR(info.st_mode))
        return TExportTarget::Folder;
    return S_ISREG(info.st_mode) ? TExportTarget::Regular : TExportTarget::Other;
}

bool IsStandardOutputName(const QString& path)
{
    return path == u"-" || path == u"/dev/stdout";
}

TReplacingFile::TReplacingFile(const QString& path) : fPath(path) {}

TReplacingFile::~TReplacingFile() = default;

bool TReplacingFile::Open(QString* error)
{
    if (ExportTargetOf(fPath) == TExportTarget::Other) {
        // A FIFO or device would be replaced by a plain file, or a reader would block on it.
        *error = NotRegularText();
        return false;
    }
    const QFileInfo target(fPath);
    // The target's own name tells whose file it is, unless the suffix would make it too long.
    const QString name = QFile::encodeName(target.fileName()).size() <= 200
                             ? target.fileName()
                             : QStringLiteral("twinscout-output");
    fFile = std::make_unique<QTemporaryFile>(target.absolutePath() + QLatin1String("/.") + name +
                                             QLatin1String(".XXXXXX"));
    if (!fFile->open()) {
        *error = fFile->errorString();
        return false;
    }
    return true;
}

QFile& TReplacingFile::File()
{
    return *fFile;
}

QString TReplacingFile::TemporaryName() const
{
    return fFile->fileName();
}

bool TReplacingFile::Commit(QString* error)
{
    if (!fFile)
        return false;
    fFile->close();
    const QByteArray temporary = QFile::encodeName(fFile->fileName());
    const QByteArray target = QFile::encodeName(fPath);
    struct stat info
    {
    };
    mode_t mode = 0;
    if (lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        mode = info.st_mode & 07777;
    } else {
        mode = 0666 & ~CurrentUmask();
    }
    chmod(temporary.constData(), mode);
    // Checked again right before the rename: the name may have changed during the writing.
    if (ExportTargetOf(fPath) == TExportTarget::Other) {
        *error = NotRegularText();
        return false;
    }
    if (std::rename(temporary.constData(), target.constData()) != 0) {
        *error = SystemError();
        return false;
    }
    fFile->setAutoRemove(false);
    return true;
}
