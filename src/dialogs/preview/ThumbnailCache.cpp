#include "dialogs/preview/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The cache's size folders, largest first.
constexpr const char* kSizeFolders[] = {"xx-large", "x-large", "large", "normal"};

// Read on every call: the environment may change while the program runs (and in tests).
QString ThumbnailCacheRoot()
{
    // An unset, empty or relative value falls back to ~/.cache.
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    // The base directory standard ignores relative paths.
    if (cacheHome.isEmpty() || QDir::isRelativePath(cacheHome))
        cacheHome = QDir::homePath() + QLatin1String("/.cache");
    return cacheHome + QLatin1String("/thumbnails");
}

} // namespace

QString ThumbnailUri(const QString& path)
{
    // absoluteFilePath makes a relative and an absolute spelling of one file give the same URI,
    // and so the same hash.
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QStringList ThumbnailCacheFiles(const QString& path)
{
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(ThumbnailUri(path).toUtf8(), QCryptographicHash::Md5).toHex());
    const QString root = ThumbnailCacheRoot();
    QStringList files;
    for (const char* folder : kSizeFolders)
        files.append(root + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + name +
                     QLatin1String(".png"));
    return files;
}

bool ThumbnailIsCurrent(const QString& path, const QString& thumbUri, const QString& thumbMTime)
{
    const QFileInfo info(path);
    // A file that no longer exists never has a current thumbnail.
    if (!info.exists())
        return false;
    // The time is compared as a decimal string of whole seconds, so sub-second changes go
    // unnoticed.
    return thumbUri == ThumbnailUri(path) &&
           thumbMTime == QString::number(info.lastModified().toSecsSinceEpoch());
}
