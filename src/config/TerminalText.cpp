#include "TerminalText.h"

namespace {

// The characters with an escape letter of their own.
char EscapeLetter(char32_t c)
{
    switch (c) {
    case U'\a':
        return 'a';
    case U'\b':
        return 'b';
    case U'\t':
        return 't';
    case U'\n':
        return 'n';
    case U'\v':
        return 'v';
    case U'\f':
        return 'f';
    case U'\r':
        return 'r';
    default:
        return 0;
    }
}

// What glibc's iswprint refuses in a UTF-8 locale.
bool IsPrintable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// The bytes a character stands for. A lone surrogate U+DC80..U+DCFF holds a byte that was no
// part of valid UTF-8; other lone surrogates have no bytes, their three-byte form is shown.
QByteArray BytesOf(char32_t c, QStringView character)
{
    if (!QChar::isSurrogate(c))
        return character.toUtf8();
    if (c >= 0xDC80 && c <= 0xDCFF)
        return QByteArray(1, static_cast<char>(c - 0xDC00));
    const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)),
                          static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
    return QByteArray(bytes, 3);
}

QString Escaped(const QString& text, bool wholeName)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        const QStringView character = QStringView(text).mid(i, length);
        i += length;
        if (wholeName && (c == U'\\' || c == U' ')) {
            out += QLatin1Char('\\');
            out += character;
        } else if (const char letter = EscapeLetter(c)) {
            out += QLatin1Char('\\');
            out += QLatin1Char(letter);
        } else if (!IsPrintable(c)) {
            // Octal per byte, always three digits, so a digit after it cannot join it.
            for (const char byte : BytesOf(c, character))
                out += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8,
                                                  QLatin1Char('0'));
        } else {
            out += character;
        }
    }
    return out;
}

} // namespace

QString EscapedFileName(const QString& name)
{
    return Escaped(name, true);
}

QString EscapedControls(const QString& text)
{
    return Escaped(text, false);
}
