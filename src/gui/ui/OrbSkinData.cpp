#include "OrbSkinData.h"

#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace {

// Far above any strip of buttons at four times their size; a claim beyond it is damage.
constexpr quint32 kLargestStream = 64u * 1024 * 1024;
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

template<typename T>
T Read(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QImage ImageFromBitmapFile(const QByteArray& file)
{
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || !file.startsWith("BM"))
        return {};
    const quint32 pixelsAt = Read<quint32>(file, 10);
    const quint32 infoSize = Read<quint32>(file, 14);
    const qint32 width = Read<qint32>(file, 18);
    const qint32 height = Read<qint32>(file, 22);
    const quint16 planes = Read<quint16>(file, 26);
    const quint16 bits = Read<quint16>(file, 28);
    const quint32 compression = Read<quint32>(file, 30);
    // Only uncompressed 32-bit pictures; their fourth byte is the alpha.
    if (infoSize < kInfoHeaderSize || planes != 1 || bits != 32 || compression != 0)
        return {};
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() ||
        width > 65535 || std::abs(height) > 65535)
        return {};
    const qint64 rows = std::abs(height);
    const qint64 rowBytes = qint64(width) * 4;
    if (pixelsAt < quint32(kFileHeaderSize) + infoSize || pixelsAt > quint64(file.size()) ||
        quint64(file.size()) - pixelsAt < quint64(rows * rowBytes))
        return {};
    // ARGB32 keeps its pixels as B, G, R, A in memory on little-endian machines, as the file
    // does; a big-endian one gets them swapped below.
    QImage image(width, int(rows), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const bool topDown = height < 0;
    for (qint64 row = 0; row < rows; ++row) {
        const char* source = file.constData() + pixelsAt + row * rowBytes;
        auto* line = reinterpret_cast<quint32*>(image.scanLine(int(topDown ? row : rows - 1 - row)));
        for (qint32 x = 0; x < width; ++x)
            line[x] = qFromLittleEndian<quint32>(source + x * 4);
    }
    return image;
}

} // namespace

QImage DecodeSkinBitmap(const QByteArray& stored)
{
    if (stored.size() < 5)
        return {};
    const quint32 size = Read<quint32>(stored, 0);
    if (size == 0 || size > kLargestStream)
        return {};
    // qUncompress takes the same form with the size in big-endian order.
    QByteArray compressed = stored;
    qToBigEndian<quint32>(size, compressed.data());
    const QByteArray file = qUncompress(compressed);
    if (quint32(file.size()) != size)
        return {};
    return ImageFromBitmapFile(file);
}
