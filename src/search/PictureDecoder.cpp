// The entries of libtwinscout-pictures.so; everything else in it stays hidden.
#include "PictureHash.h"
#include "PictureLibrary.h"

#include <array>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

// Decoded at this size: a JPEG is then read at an eighth of its size by the decoder itself,
// and every picture is squeezed to a square, so that its side ratio does not count.
constexpr int kDecodedSide = 2 * kPictureHashSide;
// A header claiming more pixels than this is taken for a broken or hostile file.
constexpr qint64 kMostPixels = qint64(1) << 31;

} // namespace

extern "C" Q_DECL_EXPORT bool TwinscoutFingerprintPicture(const QByteArray& content, quint64* hash,
                                                          quint32* width, quint32* height)
{
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty() ||
        qint64(stored.width()) * stored.height() > kMostPixels)
        return false;
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    reader.setScaledSize(QSize(kDecodedSide, kDecodedSide));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (image.size() != QSize(kDecodedSide, kDecodedSide))
        image = image.scaled(kDecodedSide, kDecodedSide, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    // Transparent parts count as the white they are mostly shown on, as in a copy converted
    // to a format without transparency.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    } else {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    // Each sample is the mean of two by two pixels.
    std::array<float, kPictureHashSide * kPictureHashSide> grey{};
    for (int y = 0; y < kDecodedSide; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kDecodedSide; ++x) {
            const QRgb pixel = line[x];
            grey[size_t((y / 2) * kPictureHashSide + x / 2)] += static_cast<float>(
                0.25 * (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)));
        }
    }
    *hash = PerceptualHash(grey.data());
    *width = static_cast<quint32>(turned ? stored.height() : stored.width());
    *height = static_cast<quint32>(turned ? stored.width() : stored.height());
    return true;
}

extern "C" Q_DECL_EXPORT void TwinscoutPictureSuffixes(QByteArrayList& suffixes)
{
    suffixes.clear();
    // Photos and pictures, not icons, cursors or bitmaps of text.
    static const char* const kPictureSuffixes[] = {"jpg",  "jpeg", "jpe", "jfif", "png",
                                                   "webp", "gif",  "bmp", "tif",  "tiff",
                                                   "heic", "heif", "avif"};
    const QList<QByteArray> known = QImageReader::supportedImageFormats();
    for (const char* suffix : kPictureSuffixes) {
        const QByteArray name(suffix);
        const bool jpeg = name == "jpe" || name == "jfif";
        if (known.contains(jpeg ? QByteArray("jpeg") : name))
            suffixes.append(name);
    }
}
