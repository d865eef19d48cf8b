/*
 * Holds an ini file as a vector of TLine records, one per physical line, each keeping its raw text
 * so that writing back reproduces comments, blank lines and unknown lines. The constructor decodes
 * the bytes and Parse marks every line as a section header, a key or neither. Reads find the first
 * matching header with FindSection, bound its section with SectionEnd (the next header) and scan
 * it with FindKey. Writes replace, insert or erase records and then go through Changed, which
 * rewrites the whole file through UpdateFile only under write-through. A UTF-16LE file leaves
 * fHadBom false and is written back as UTF-8 without a byte-order mark.
 */
#include "IniFile.h"

#include "LosslessUtf8.h"
#include "platform/SmallFile.h"

#include <climits>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// QString's case-insensitive compare, so "Main" and "MAIN" name the same section or key in every
// lookup.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a plain "key=" line would read back as another key, or as no key at all.
bool KeyNeedsQuotes(const QString& key)
{
    // An empty key is quoted too, so it is written as "" rather than a "=value" line, which Parse
    // would read as no key.
    if (key.isEmpty() || key.front().isSpace() || key.back().isSpace())
        return true;
    const QChar first = key.front();
    // A leading "[" would parse as a section header and ";" as a comment, and a leading quote
    // would send the reader into ReadQuotedKey.
    if (first == u'[' || first == u';' || first == u'"')
        return true;
    return key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) ||
           key.contains(QLatin1Char('\r'));
}

QString KeyText(const QString& key)
{
    if (!KeyNeedsQuotes(key))
        return key;
    // Example: the key a=b is written as "a=b" in quotes, and a line break inside a key becomes a
    // backslash and n, so the entry stays on one line.
    QString text = QStringLiteral("\"");
    for (const QChar c : key) {
        if (c == u'\\' || c == u'"')
            text += QStringLiteral("\\") + c;
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text + QLatin1Char('"');
}

// A quoted key starting at `at` and followed by "=" or nothing; `end` is where the "=" stands.
// False when the line has another shape: it is then read as a plain key, as it always was.
bool ReadQuotedKey(const QString& raw, qsizetype at, QString* key, qsizetype* end)
{
    QString text;
    qsizetype i = at + 1;
    for (;; ++i) {
        // An unclosed quote, or a backslash at the very end of the line, rejects the quoted form.
        if (i >= raw.size())
            return false;
        QChar c = raw.at(i);
        if (c == u'"')
            break;
        if (c == u'\\') {
            if (++i >= raw.size())
                return false;
            c = raw.at(i);
            c = c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
        }
        text += c;
    }
    // Steps past the closing quote and then past spaces, so "a" = 1 is accepted like "a"=1.
    ++i;
    while (i < raw.size() && raw.at(i).isSpace())
        ++i;
    // Other text after the quote, as in "a" b=1, makes the line a plain key named "a" b. When
    // nothing follows, `end` is raw.size(), which Parse turns into ValueAt -1.
    if (i < raw.size() && raw.at(i) != u'=')
        return false;
    *key = text;
    *end = i;
    return true;
}

// The reading trims a value and takes one pair of enclosing quotes off: such a value gets one
// more pair, so it reads back as it was.
QString ValueText(const QString& value)
{
    // An empty value stays empty and reads back empty.
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    // Example: 'x' is written as "'x'"; reading trims and strips the outer pair, giving 'x' back.
    // A quote at one end only, as in "x, is written as it is, since the reader leaves that alone
    // too.
    const bool quoted =
        value.size() >= 2 && (first == u'"' || first == u'\'') && value.back() == first;
    // Spaces at either end would be lost to the trim on reading, so " a " is written inside one
    // more pair of quotes.
    if (quoted || first.isSpace() || value.back().isSpace())
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

QLocale FloatLocale()
{
    // The system locale without thousands separators, so 1234.5 is written as 1234.5, or as 1234,5
    // in a locale with a decimal comma; ReadFloat tries the same locale first.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

TIniFile::TIniFile(const QString& fileName, bool writeThrough)
    : fFileName(fileName), fWriteThrough(writeThrough)
{
    QByteArray bytes;
    // Missing leaves an empty table with ReadOk still true, so a new file can be filled and
    // written; Unreadable leaves it empty as well but marked.
    switch (ReadSmallFile(fileName, kMaxFileSize, &bytes)) {
    case TSmallFileRead::Missing:
        return;
    case TSmallFileRead::Unreadable:
        fReadOk = false;
        return;
    case TSmallFileRead::Read:
        break;
    }
    // The two-byte mark is cut off before decoding so it does not become a character of the first
    // line.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        Parse(decoder(bytes.mid(2)));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Remembered so UpdateFile writes the mark back; it is cut off here so the first line does
        // not start with it.
        fHadBom = true;
        Parse(DecodeLossless(QByteArrayView(bytes).sliced(3)));
    } else {
        Parse(DecodeLossless(bytes));
    }
}

TIniFile::~TIniFile() = default;

void TIniFile::Parse(const QString& text)
{
    // Example: "a\nb\n" splits into "a", "b" and "", and the empty last piece is dropped, so Text
    // writes "a\nb\n" again; a file without a final line break gains one when written.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    // Lines before the first header are kept for writing back but never become keys.
    bool inSection = false;
    for (QString& raw : lines) {
        // One line ending in CR switches the whole file to CRLF when written; the CR is cut so it
        // is not part of a key or value.
        if (raw.endsWith(QLatin1Char('\r'))) {
            raw.chop(1);
            fLineEnd = QStringLiteral("\r\n");
        }
        TLine line;
        line.Raw = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // The name lies between "[" and the first "]", trimmed, so "[ Main ] ; x" gives Main;
            // without "]" the rest of the line is the name.
            line.Section = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
            line.IsSection = true;
            inSection = true;
        } else if (inSection && !trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) {
            // The trimmed line is not empty, so a non-space character exists and this loop stops
            // inside raw.
            qsizetype lead = 0;
            while (raw.at(lead).isSpace())
                ++lead;
            qsizetype equals = -1;
            // Only a line starting with a quote tries the quoted form; if ReadQuotedKey rejects
            // it, the plain reading below takes the line.
            if (raw.at(lead) == u'"' && ReadQuotedKey(raw, lead, &line.Key, &equals)) {
                line.IsKey = true;
            } else {
                equals = raw.indexOf(QLatin1Char('='), lead);
                // Example: "  Name = Bob " gives lead 2, equals 7 and the key Name. A line "=x"
                // gives an empty key and so is no key.
                line.Key = (equals < 0 ? raw.mid(lead) : raw.mid(lead, equals - lead)).trimmed();
                line.IsKey = !line.Key.isEmpty();
            }
            // ValueAt is the index just past "=", 8 in that example; a line without "=", or a
            // quoted key with nothing after it, gets -1.
            line.ValueAt = equals >= 0 && equals < raw.size() ? equals + 1 : -1;
        }
        fLines.push_back(std::move(line));
    }
}

TIniFile::TLine TIniFile::KeyLine(const QString& key, const QString& value)
{
    TLine line;
    // ValueAt is taken before the value is appended, so it points just past "=": key a with value
    // x gives Raw a=x and ValueAt 2.
    line.Raw = KeyText(key) + QLatin1Char('=');
    line.ValueAt = line.Raw.size();
    line.Raw += ValueText(value);
    line.Key = key;
    line.IsKey = true;
    return line;
}

QString TIniFile::ValueOf(const TLine& line)
{
    // A key line without "=" yields a null value, which ReadString returns instead of def.
    if (line.ValueAt < 0)
        return {};
    // Only one matching pair of " or ' is stripped: "a' keeps both characters, and ""x"" loses
    // just the outer pair.
    QString value = line.Raw.mid(line.ValueAt).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

qsizetype TIniFile::FindSection(const QString& section) const
{
    // Linear scan from the top; the first header of that name wins over any later one.
    for (size_t i = 0; i < fLines.size(); ++i) {
        if (fLines[i].IsSection && SameName(fLines[i].Section, section))
            return qsizetype(i);
    }
    return -1;
}

qsizetype TIniFile::SectionEnd(qsizetype header) const
{
    // The result is the index of the next header, or fLines.size() when the section runs to the
    // end of the file.
    size_t i = size_t(header) + 1;
    while (i < fLines.size() && !fLines[i].IsSection)
        ++i;
    return qsizetype(i);
}

qsizetype TIniFile::FindKey(qsizetype header, const QString& key) const
{
    const qsizetype end = SectionEnd(header);
    // Only the lines of this section are searched, and the first key of that name wins.
    for (qsizetype i = header + 1; i < end; ++i) {
        if (fLines[size_t(i)].IsKey && SameName(fLines[size_t(i)].Key, key))
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const qsizetype header = FindSection(section);
    const qsizetype line = header < 0 ? -1 : FindKey(header, key);
    // def comes back only when the section or key is missing; a key with an empty value gives
    // empty text.
    return line < 0 ? def : ValueOf(fLines[size_t(line)]);
}

bool TIniFile::TextToInteger(const QString& text, qint64* value)
{
    QString digits = text;
    bool negative = false;
    // Example: "-$1F" sets negative, drops "$" for base 16 and parses 1F as 31, giving -31.
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // A second sign, as in "+-5" or "-0x-5", is rejected here, because toLongLong would take it.
    if (digits.isEmpty() || digits.front() == u'+' || digits.front() == u'-')
        return false;
    bool ok = false;
    const qint64 parsed = digits.toLongLong(&ok, base);
    if (!ok)
        return false;
    *value = negative ? -parsed : parsed;
    return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    qint64 value = 0;
    // A value outside int range, such as 3000000000, gives def rather than a wrapped number; a
    // missing key fails on the empty text.
    if (!TextToInteger(ReadString(section, key, QString()), &value) || value < INT_MIN ||
        value > INT_MAX)
        return def;
    return static_cast<int>(value);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer is true; text such as "true" is no integer and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    // The C locale is tried only when the system locale rejects the text; an empty or missing
    // value fails both and gives def.
    double value = FloatLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? value : def;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = SectionEnd(header);
    // Every key line of the section, duplicates included, in file order.
    for (qsizetype i = header + 1; i < end; ++i) {
        if (fLines[size_t(i)].IsKey)
            keys.append(fLines[size_t(i)].Key);
    }
    return keys;
}

QList<TIniEntry> TIniFile::ReadSectionEntries(const QString& section) const
{
    QList<TIniEntry> entries;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return entries;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const TLine& line = fLines[size_t(i)];
        if (line.IsKey)
            entries.append({line.Key, ValueOf(line)});
    }
    return entries;
}

QStringList TIniFile::ReadSections() const
{
    QStringList sections;
    for (const TLine& line : fLines) {
        if (line.IsSection)
            sections.append(line.Section);
    }
    return sections;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const qsizetype header = FindSection(section);
    return header >= 0 && FindKey(header, key) >= 0;
}

qsizetype TIniFile::MakeSection(const QString& section)
{
    // A blank line goes before the new header unless the file is empty or already ends in a blank
    // line; the header always goes at the very end.
    if (!fLines.empty() && !fLines.back().Raw.trimmed().isEmpty())
        fLines.push_back(TLine());
    TLine sectionLine;
    sectionLine.Raw = QLatin1Char('[') + section + QLatin1Char(']');
    sectionLine.Section = section;
    sectionLine.IsSection = true;
    fLines.push_back(sectionLine);
    return qsizetype(fLines.size()) - 1;
}

void TIniFile::InsertAtSectionEnd(qsizetype header, TLine line)
{
    // After the last non-blank line of the section, so a blank separator stays last.
    qsizetype at = SectionEnd(header);
    // Example: [A] at 0, k=1 at 1, a blank at 2 and [B] at 3: SectionEnd gives 3, the blank moves
    // it back to 2, and the new key lands at 2, just after k=1. A comment stops the walk, so a key
    // goes after a trailing comment.
    while (at > header + 1 && fLines[size_t(at - 1)].Raw.trimmed().isEmpty())
        --at;
    fLines.insert(fLines.begin() + at, std::move(line));
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    qsizetype header = FindSection(section);
    const qsizetype existing = header < 0 ? -1 : FindKey(header, key);
    // Only the first key of that name is replaced, and KeyLine rebuilds the whole line, so its old
    // spacing gives way to key=value.
    if (existing >= 0) {
        // The key keeps the spelling it has in the file.
        fLines[size_t(existing)] = KeyLine(fLines[size_t(existing)].Key, value);
        return Changed();
    }
    // A new section takes the spelling passed in here.
    if (header < 0)
        header = MakeSection(section);
    InsertAtSectionEnd(header, KeyLine(key, value));
    return Changed();
}

bool TIniFile::AppendKey(const QString& section, const QString& key, const QString& value)
{
    // No FindKey lookup, so a key of an existing name is added again after it; ReadString still
    // returns the first.
    qsizetype header = FindSection(section);
    if (header < 0)
        header = MakeSection(section);
    InsertAtSectionEnd(header, KeyLine(key, value));
    return Changed();
}

bool TIniFile::AddSection(const QString& section)
{
    // An existing section is left as it is and nothing is written.
    if (FindSection(section) >= 0)
        return true;
    MakeSection(section);
    return Changed();
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // Fifteen significant digits in the locale's notation, with 'g' choosing exponent form for
    // very large or very small values.
    return WriteString(section, key, FloatLocale().toString(value, 'g', 15));
}

bool TIniFile::EraseSection(const QString& section)
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return true;
    // Removes the header and every line up to the next header, comments and blank lines included;
    // a later section of the same name stays.
    fLines.erase(fLines.begin() + header, fLines.begin() + SectionEnd(header));
    return Changed();
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const qsizetype header = FindSection(section);
    const qsizetype line = header < 0 ? -1 : FindKey(header, key);
    // A missing section or key counts as success and writes nothing.
    if (line < 0)
        return true;
    // Only the first matching line goes; further keys of that name made by AppendKey remain.
    fLines.erase(fLines.begin() + line);
    return Changed();
}

bool TIniFile::Changed()
{
    // Without write-through every change returns true and stays in memory until UpdateFile is
    // called.
    return !fWriteThrough || UpdateFile();
}

QString TIniFile::Text() const
{
    QString text;
    // Every line, the last included, is followed by fLineEnd.
    for (const TLine& line : fLines)
        text += line.Raw + fLineEnd;
    return text;
}

bool TIniFile::UpdateFile()
{
    // A mark is written only when the file read had a UTF-8 one.
    QByteArray bytes = fHadBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += EncodeLossless(Text());
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save, so the temporary file is discarded and the old file stays.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit replaces the old file, and its result is the result of the whole write.
    return file.commit();
}

qint64 TIniFile64::ReadInt64(const QString& section, const QString& key, qint64 def) const
{
    // TextToInteger takes "0x" as "$" already.
    const QString text = ReadString(section, key, QString());
    qint64 value = 0;
    // Unlike ReadInteger there is no narrower range check; any value qint64 holds is returned.
    return TIniFile::TextToInteger(text, &value) ? value : def;
}

bool TIniFile64::WriteInt64(const QString& section, const QString& key, qint64 value)
{
    // Written in decimal, which ReadInt64 parses back through TextToInteger.
    return WriteString(section, key, QString::number(value));
}
