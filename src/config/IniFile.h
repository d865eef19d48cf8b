#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One key of a section with its own value.
struct TIniEntry
{
    QString Key;
    QString Value;
};

// An ini file with the semantics of the Windows profile functions: section and key names are
// compared without regard to letter case, the first match wins, keys are listed in file order,
// and values are trimmed with one pair of enclosing quotes removed. Comments, unknown lines and
// the order of everything are kept when the file is written back.
//
// Any text can be a key: one that a plain line would change (spaces at either end, "=", a line
// break, a leading "[", ";" or quote, or no text at all) is written in double quotes with
// backslash escapes, "\"", "\\", "\n" and "\r"; every other key is written plain, as the
// profile functions do. A value with spaces at either end or enclosing quotes is written in one
// more pair of quotes, which the reading removes again.
//
// Files are read as UTF-16LE with a byte-order mark or as UTF-8 (with or without one) and
// written as UTF-8; bytes that are not UTF-8 come back as they were (LosslessUtf8.h). A file is
// always written whole to a new file that then replaces the old one, so an interrupted or
// failed write never leaves a half-written file. With write-through (the default, as the
// profile functions do) every change reaches the file at once.
class TIniFile
{
public:
    explicit TIniFile(const QString& fileName, bool writeThrough = true);
    virtual ~TIniFile();

    QString FileName() const { return fFileName; }
    // Settings and language files are far smaller; anything larger is not one of them.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // False when the file existed but could not be read, is no regular file (a FIFO, a device,
    // a folder) or is larger than kMaxFileSize; it then reads as empty.
    bool ReadOk() const { return fReadOk; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;
    // Key names of the first section of that name, in file order.
    QStringList ReadSection(const QString& section) const;
    // The keys of the first section of that name with their own values, in file order; keys
    // that differ only in letter case are separate entries.
    QList<TIniEntry> ReadSectionEntries(const QString& section) const;
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // False when write-through could not write the file (the change stays in memory).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteFloat(const QString& section, const QString& key, double value);
    // A list entry: a new key at the end of the section, even beside one of the same name.
    bool AppendKey(const QString& section, const QString& key, const QString& value);
    // Makes the section, still without keys, when the file has none of that name.
    bool AddSection(const QString& section);
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // Writes the whole file; false when it could not be written, the old file then untouched.
    bool UpdateFile();
    // The file's text as it would be written.
    QString Text() const;

    // Text conversions of the profile functions and the platform's ini class.
    static bool TextToInteger(const QString& text, qint64* value);

private:
    struct TLine
    {
        QString Raw;
        QString Section;        // for a section header
        QString Key;            // for a key line, unquoted
        qsizetype ValueAt = -1; // where the value starts in Raw; -1 without "="
        bool IsSection = false;
        bool IsKey = false;
    };

    void Parse(const QString& text);
    static TLine KeyLine(const QString& key, const QString& value);
    qsizetype FindSection(const QString& section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(qsizetype header, const QString& key) const;
    qsizetype MakeSection(const QString& section);
    void InsertAtSectionEnd(qsizetype header, TLine line);
    bool Changed();
    static QString ValueOf(const TLine& line);

    QString fFileName;
    bool fWriteThrough;
    bool fReadOk = true;
    bool fHadBom = false;
    QString fLineEnd = QStringLiteral("\n");
    std::vector<TLine> fLines;
};

// The ini class of Config.ini: adds 64-bit integers.
class TIniFile64 : public TIniFile
{
public:
    using TIniFile::TIniFile;

    // "0x" at the start (longer texts only) counts as "$"; "$" means hexadecimal.
    qint64 ReadInt64(const QString& section, const QString& key, qint64 def) const;
    bool WriteInt64(const QString& section, const QString& key, qint64 value);
};
