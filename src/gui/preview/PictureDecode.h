#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <atomic>

// Pictures for the preview pane, made on a worker thread. `box` is the space to fill in device
// pixels; a picture larger than it comes back scaled down to fit, a smaller one as it is. A
// null image means the file could not be shown.

// Any format Qt reads, turned upright as its EXIF orientation says.
QImage DecodePicture(const QString& path, const QSize& box);
// One still frame of a video.
QImage DecodeVideoFrame(const QString& path, const QSize& box);
// The picture a zip-based document carries (OpenDocument thumbnail, EPUB cover).
QImage DecodePackageThumbnail(const QString& path, const QSize& box);
// The desktop's cached thumbnail of the file, if it is there and still belongs to the file.
QImage DecodeCachedThumbnail(const QString& path, const QSize& box);
// The first pages of a PDF document, each `width` device pixels wide; stops early when
// `cancelled` is set. Empty when the document cannot be opened.
QList<QImage> RenderPdfPages(const QString& path, int width, int maxPages,
                             const std::atomic<bool>& cancelled);

// `size` scaled down, keeping its aspect, to fit `box`; unchanged when it fits.
QSize FitInside(const QSize& size, const QSize& box);
