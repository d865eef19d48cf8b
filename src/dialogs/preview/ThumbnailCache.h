#pragma once

#include <QString>
#include <QStringList>

// The desktop's thumbnail cache ($XDG_CACHE_HOME/thumbnails, freedesktop.org layout): the
// files that may hold `path`'s thumbnail, largest size first. They need not exist.
QStringList ThumbnailCacheFiles(const QString& path);

// The file's URI as the cache names it (file:// and percent-encoded).
QString ThumbnailUri(const QString& path);

// Whether a cached thumbnail still belongs to `path`: its "Thumb::URI" names the file and its
// "Thumb::MTime" equals the file's modification time in seconds.
bool ThumbnailIsCurrent(const QString& path, const QString& thumbUri, const QString& thumbMTime);
