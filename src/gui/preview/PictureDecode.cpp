/*
 * Decodes pictures for the preview pane, meant for worker threads. Each entry point gets a QImage
 * from its source and brings it down to the box through FitInside and ScaledToFit. ReadScaled
 * first asks the image reader for the fitted size, and ScaledToFit catches any picture that still
 * comes back larger.
 */
#include "preview/PictureDecode.h"

#include "dialogs/preview/PackageThumbnail.h"
#include "dialogs/preview/ThumbnailCache.h"
#include "dialogs/preview/VideoFrame.h"

#include <QBuffer>
#include <QImageReader>
#include <QPdfDocument>

namespace {

// A 100-megapixel picture in 32 bits needs 400 MB; Qt refuses more than 256 MB by default.
constexpr int kAllocationLimitMb = 512;

QImage ScaledToFit(QImage image, const QSize& box)
{
    if (image.isNull())
        return image;
    const QSize fitted = FitInside(image.size(), box);
    if (fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage ReadScaled(QImageReader& reader, const QSize& box)
{
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid()) {
        // The reader scales before it turns the picture; a quarter turn swaps the box.
        const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize fitBox = quarterTurn ? box.transposed() : box;
        // Example: a picture stored as 4000x3000 with a quarter turn and a box of 800x600 is
        // fitted into 600x800 as 600x450, which turns into 450x600 inside the box.
        const QSize fitted = FitInside(size, fitBox);
        if (fitted != size)
            reader.setScaledSize(fitted);
    }
    return ScaledToFit(reader.read(), box);
}

} // namespace

QSize FitInside(const QSize& size, const QSize& box)
{
    if (size.isEmpty() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    // Example: 4000x3000 into 800x800 gives 800x600. The 1x1 floor keeps a very thin picture from
    // scaling to nothing.
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage DecodePicture(const QString& path, const QSize& box)
{
    // C++ runs this static initialiser once, even when workers call in parallel, so the
    // process-wide limit is set before the first reader here.
    static const bool limitSet = (QImageReader::setAllocationLimit(kAllocationLimitMb), true);
    Q_UNUSED(limitSet);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return ReadScaled(reader, box);
}

QImage DecodeVideoFrame(const QString& path, const QSize& box)
{
    const TVideoFrame frame = ReadVideoFrame(path, box.width(), box.height());
    if (frame.rgb.isEmpty())
        return {};
    // The frame is packed RGB at three bytes a pixel. This QImage only wraps frame.rgb, so copy()
    // is needed before frame goes away.
    const QImage view(reinterpret_cast<const uchar*>(frame.rgb.constData()), frame.width,
                      frame.height, frame.width * 3, QImage::Format_RGB888);
    return ScaledToFit(view.copy(), box);
}

QImage DecodePackageThumbnail(const QString& path, const QSize& box)
{
    QByteArray bytes = ReadPackageThumbnail(path);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return ReadScaled(reader, box);
}

QImage DecodeCachedThumbnail(const QString& path, const QSize& box)
{
    // The first cache file that decodes and still matches the file's URI and modification time is
    // used, and stale ones are skipped.
    for (const QString& file : ThumbnailCacheFiles(path)) {
        // Cached thumbnails are small. QImageReader::text() cuts keys at their first colon, so
        // the texts are read from the decoded picture.
        QImage image(file, "png");
        if (image.isNull()
            || !ThumbnailIsCurrent(path, image.text(QStringLiteral("Thumb::URI")),
                                   image.text(QStringLiteral("Thumb::MTime"))))
            continue;
        return ScaledToFit(image, box);
    }
    return {};
}

QList<QImage> RenderPdfPages(const QString& path, int width, int maxPages,
                             const std::atomic<bool>& cancelled)
{
    QList<QImage> pages;
    QPdfDocument document;
    // A non-positive width or a failed load gives an empty list, which the PDF handler reports as
    // a failure.
    if (width <= 0 || document.load(path) != QPdfDocument::Error::None)
        return pages;
    const int count = std::min(document.pageCount(), maxPages);
    // The flag is checked before each page, so a cancelled job returns the pages already rendered.
    for (int page = 0; page < count && !cancelled.load(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty())
            break;
        // The height keeps the page's aspect: a 612x792-point page at width 744 is 963 pixels
        // tall. A page with no size or a failed render ends the list there.
        const QSize size(width, qMax(1, qRound(points.height() * width / points.width())));
        QImage image = document.render(page, size);
        if (image.isNull())
            break;
        pages.append(image);
    }
    return pages;
}
