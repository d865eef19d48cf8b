/*
 * Decodes bytes into a QString so that any byte string survives a round trip, and encodes such a
 * string back. DecodeLossless asks SequenceLength, one position at a time, whether a valid UTF-8
 * sequence starts there: if one does, its code point is appended, split into a surrogate pair
 * above U+FFFF; if not, that single byte becomes an escape unit and decoding moves on by one byte.
 * EncodeLossless undoes this, using AppendUtf8 for everything except the escape units.
 */
#include "LosslessUtf8.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
qsizetype SequenceLength(QByteArrayView bytes, qsizetype at, char32_t* codePoint)
{
    const auto byte = [&](qsizetype i) { return static_cast<uchar>(bytes[at + i]); };
    const uchar lead = byte(0);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    qsizetype length = 0;
    // The allowed range of the second byte, narrowed below for some lead bytes: E0 needs A0..BF
    // (no overlong forms), ED stops at 9F (no surrogates D800..DFFF), F0 needs 90..BF, and F4
    // stops at 8F (nothing past U+10FFFF); C0, C1 and F5..FF fall to the else branch.
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data returns 0, so each of its bytes is escaped on its
    // own.
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4. For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = U+00E9.
    char32_t value = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i)))
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    *codePoint = value;
    return length;
}

void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

QString DecodeLossless(QByteArrayView bytes)
{
    QString text;
    // Each input byte yields at most one UTF-16 unit; a four-byte sequence yields two.
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        char32_t c = 0;
        const qsizetype length = SequenceLength(bytes, at, &c);
        if (length == 0) {
            // Bytes below 0x80 are always valid, so only 0x80..0xFF reach here, giving
            // U+DC80..U+DCFF.
            text.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<uchar>(bytes[at]))));
            ++at;
            continue;
        }
        if (c >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
        at += length;
    }
    return text;
}

QByteArray EncodeLossless(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out.append(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // This covers lone high surrogates and low surrogates outside the escape range.
            AppendUtf8(out, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}
