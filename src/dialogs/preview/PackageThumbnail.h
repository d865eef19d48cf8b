#pragma once

#include <QByteArray>
#include <QString>

// The picture a zip-based document carries for itself: "Thumbnails/thumbnail.png" of an
// OpenDocument file, the cover image an EPUB book's package names. The encoded picture bytes,
// empty when there is none or the file is no readable zip. Entries larger than `maxBytes` are
// not read.
QByteArray ReadPackageThumbnail(const QString& path, qint64 maxBytes = 32 * 1024 * 1024);
