#include "dialogs/preview/TextFileTest.h"

#include <optional>
#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr qint64 kTextProbeSize = 256;
// Bytes before this offset are left to the byte-order mark test and never scanned, so a file
// needs four bytes to count as text.
constexpr qsizetype kScanStart = 4;

// Byte-order marks of the Unicode encodings.
constexpr QByteArrayView kByteOrderMarks[] = {
    QByteArrayView("\xEF\xBB\xBF", 3),     // UTF-8
    QByteArrayView("\xFE\xFF", 2),         // UTF-16 BE
    QByteArrayView("\xFF\xFE", 2),         // UTF-16 LE, UTF-32 LE
    QByteArrayView("\x00\x00\xFE\xFF", 4), // UTF-32 BE
    QByteArrayView("\x2B\x2F\x76", 3),     // UTF-7
    QByteArrayView("\xF7\x64\x4C", 3),     // UTF-1
    QByteArrayView("\xDD\x73\x66\x73", 4), // UTF-EBCDIC
    QByteArrayView("\x0E\xFE\xFF", 3),     // SCSU
    QByteArrayView("\xFB\xEE\x28", 3),     // BOCU-1
    QByteArrayView("\x84\x31\x95\x33", 4), // GB 18030
};

bool StartsWithByteOrderMark(QByteArrayView bytes)
{
    for (const QByteArrayView mark : kByteOrderMarks) {
        if (bytes.startsWith(mark))
            return true;
    }
    return false;
}

bool IsTextByte(unsigned char byte)
{
    return (byte >= 0x20 && byte <= 0x7F) || byte == 0x00 || byte == 0x09 || byte == 0x0A ||
           byte == 0x0D;
}

// The bytes of a UTF-8 sequence that starts with `lead`, or 0 for a byte that starts none.
qsizetype Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// The bytes without a UTF-8 sequence the limit cut at their end.
QByteArrayView WithoutCutUtf8Sequence(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return Utf8SequenceLength(byte) > back ? bytes.first(bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace

bool IsTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kTextProbeSize);
    const qsizetype count = bytes.size();
    if (count < kScanStart)
        return false;
    if (count > kScanStart && StartsWithByteOrderMark(bytes))
        return true;
    for (qsizetype i = kScanStart; i < count; ++i) {
        if (!IsTextByte(static_cast<unsigned char>(bytes[i])))
            return false;
    }
    return true;
}

TPreviewText ReadPreviewText(const QString& path, qint64 limit)
{
    TPreviewText result;
    QFile file(path);
    if (limit < 0 || !file.open(QIODevice::ReadOnly))
        return result;
    // One byte over the limit tells a longer file also where the size is unknown (pipes, /proc).
    QByteArray bytes = file.read(limit + 1);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        return result;
    result.ok = true;
    if (bytes.size() > limit) {
        result.truncated = true;
        bytes.truncate(static_cast<qsizetype>(limit));
    }

    if (const std::optional<QStringConverter::Encoding> encoding =
            QStringConverter::encodingForData(bytes)) {
        // Stateful: a character cut at the end stays in the decoder and is dropped.
        QStringDecoder decoder(*encoding);
        result.text = decoder.decode(bytes);
        return result;
    }
    const QByteArrayView utf8 = result.truncated ? WithoutCutUtf8Sequence(bytes) : bytes;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    result.text = decoder.decode(utf8);
    if (decoder.hasError())
        result.text = QString::fromLatin1(bytes);
    return result;
}
