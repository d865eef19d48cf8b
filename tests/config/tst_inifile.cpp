// The ini class: profile-function reading rules, number conversions, writing back, list
// entries of any text, encodings and failures.
#include "config/IniFile.h"
#include "config/LosslessUtf8.h"
#include "FixtureTree.h"

#include <QLocale>

namespace {

// Each reading rule has a line here: a trailing space after Deutsch, a quoted value, two
// hexadecimal forms, a second key differing only in case, a line without '=', and a later
// [general] section. The first matching section and key win, so the lowercase duplicates are never
// read.
const QByteArray kSample = "; comment line\r\n"
                           "[General]\r\n"
                           "Language = Deutsch \r\n"
                           "Quoted=\"  spaced  \"\r\n"
                           "Hex=0x1F\r\n"
                           "Dollar=$10\r\n"
                           "language=second match loses\r\n"
                           "\r\n"
                           "[InPath]\r\n"
                           "/home/me/b=\r\n"
                           "/home/me/a=\r\n"
                           "no equals sign\r\n"
                           "[general]\r\n"
                           "Language=second section loses\r\n";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readString_data();
    void readString();
    void numbers_data();
    void numbers();
    void sectionsInFileOrder();
    void writesKeepTheRest();
    void listEntriesRoundTrip_data();
    void listEntriesRoundTrip();
    void oldLinesReadAsBefore_data();
    void oldLinesReadAsBefore();
    void bytesOutsideUtf8Survive_data();
    void bytesOutsideUtf8Survive();
    void encodings_data();
    void encodings();
    void brokenAndMissingFiles();
    void onlySmallRegularFilesAreRead_data();
    void onlySmallRegularFilesAreRead();
    void failedWriteLeavesTheOldFile();
};

void TestIniFile::readString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // GENERAL and language find [General] and Language, and the trailing space of 'Deutsch ' is
    // dropped.
    QTest::newRow("trimmed, names ignore case") << "GENERAL"
                                                << "language"
                                                << "Deutsch";
    // Only the outer pair of quotes is removed; the spaces inside them stay.
    QTest::newRow("one pair of quotes removed") << "General"
                                                << "Quoted"
                                                << "  spaced  ";
    QTest::newRow("missing key") << "General"
                                 << "Nothing"
                                 << "default";
    QTest::newRow("missing section") << "Other"
                                     << "Language"
                                     << "default";
    // An existing key with nothing after '=' gives an empty string, not the default.
    QTest::newRow("key with empty value") << "InPath"
                                          << "/home/me/a"
                                          << "";
    // A line with no '=' counts as a key with an empty value.
    QTest::newRow("line without equals sign") << "InPath"
                                              << "no equals sign"
                                              << "";
}

void TestIniFile::readString()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TFixtureTree tree;
    const TIniFile ini(tree.Write("Config.ini", kSample));
    // Each row reads a fresh copy of kSample written by the fixture tree.
    QCOMPARE(ini.ReadString(section, key, "default"), value);
}

void TestIniFile::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<qint64>("int64");
    QTest::addColumn<bool>("boolean");
    // Defaults: integer -7, int64 -9, boolean true.
    QTest::newRow("decimal") << QByteArray("42") << 42 << qint64(42) << true;
    QTest::newRow("negative") << QByteArray("-1") << -1 << qint64(-1) << true;
    // 0 reads as false while -1, 31 and 16 read as true.
    QTest::newRow("zero is false") << QByteArray("0") << 0 << qint64(0) << false;
    // Both the 0x and the $ prefix read as hexadecimal: 0x1F gives 31 and $10 gives 16.
    QTest::newRow("0x hexadecimal") << QByteArray("0x1F") << 31 << qint64(31) << true;
    QTest::newRow("dollar hexadecimal") << QByteArray("$10") << 16 << qint64(16) << true;
    // Text that is not a whole number falls back to each default, so the boolean keeps the default
    // true.
    QTest::newRow("0x alone") << QByteArray("0x") << -7 << qint64(-9) << true;
    QTest::newRow("empty") << QByteArray("") << -7 << qint64(-9) << true;
    QTest::newRow("garbage") << QByteArray("12abc") << -7 << qint64(-9) << true;
    // 5000000000 does not fit an int, so ReadInteger returns -7 while ReadInt64 still reads it.
    QTest::newRow("beyond 32 bits") << QByteArray("5000000000") << -7 << qint64(5000000000) << true;
    // 2^63-1, the largest qint64, is read exactly.
    QTest::newRow("largest 64-bit")
        << QByteArray("9223372036854775807") << -7 << qint64(9223372036854775807) << true;
}

void TestIniFile::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, integer);
    QFETCH(qint64, int64);
    QFETCH(bool, boolean);
    TFixtureTree tree;
    // The row's text becomes the value of the one key K in section S, and the same text is then
    // read three ways.
    const TIniFile64 ini(tree.Write("Config.ini", "[S]\nK=" + text + "\n"));
    QCOMPARE(ini.ReadInteger("S", "K", -7), integer);
    QCOMPARE(ini.ReadInt64("S", "K", -9), int64);
    QCOMPARE(ini.ReadBool("S", "K", true), boolean);
}

void TestIniFile::sectionsInFileOrder()
{
    TFixtureTree tree;
    const TIniFile ini(tree.Write("Config.ini", kSample));
    // Keys come back in file order, not sorted, and the line without '=' is listed as a key. The
    // lowercase section name still finds [InPath].
    QCOMPARE(ini.ReadSection("inpath"),
             QStringList({"/home/me/b", "/home/me/a", "no equals sign"}));
    // Sections whose names differ only in case are listed separately, in file order.
    QCOMPARE(ini.ReadSections(), QStringList({"General", "InPath", "general"}));
    QVERIFY(ini.SectionExists("INPATH"));
    QVERIFY(ini.ValueExists("General", "Hex"));
    QVERIFY(!ini.ValueExists("General", "None"));
}

void TestIniFile::writesKeepTheRest()
{
    TFixtureTree tree;
    const QString path = tree.Write("Config.ini", kSample);
    {
        // The inner block ends the object's life before the file's bytes are compared.
        TIniFile64 ini(path);
        QVERIFY(ini.WriteString("general", "LANGUAGE", "English")); // keeps the key's spelling
        QVERIFY(ini.WriteString("General", "New", "value"));        // before the blank line
        QVERIFY(ini.WriteInt64("AdvSettings", "MinSize", -1));      // a new section at the end
        QVERIFY(ini.WriteBool("AdvSettings", "Flag", true));
        // Removes the [InPath] header and its three lines. The blank line before it stays and now
        // precedes [general].
        QVERIFY(ini.EraseSection("InPath"));
        // Only the Hex line goes, and the Dollar line after it keeps its place.
        QVERIFY(ini.DeleteKey("General", "Hex"));
        // Under a German locale the float is written with a comma, 45000,25, and read back as
        // 45000.25. The C locale is set again before the block ends.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(ini.WriteFloat("General", "LastUpdate", 45000.25));
        QCOMPARE(ini.ReadFloat("General", "LastUpdate", 0), 45000.25);
        QLocale::setDefault(QLocale::c());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the first Language line changes and the lowercase one stays. New keys follow the
    // section's last key, before the blank line. CRLF endings are kept, WriteBool writes 1, and
    // the new section comes after one blank line.
    QCOMPARE(file.readAll(), QByteArray("; comment line\r\n"
                                        "[General]\r\n"
                                        "Language=English\r\n"
                                        "Quoted=\"  spaced  \"\r\n"
                                        "Dollar=$10\r\n"
                                        "language=second match loses\r\n"
                                        "New=value\r\n"
                                        "LastUpdate=45000,25\r\n"
                                        "\r\n"
                                        "[general]\r\n"
                                        "Language=second section loses\r\n"
                                        "\r\n"
                                        "[AdvSettings]\r\n"
                                        "MinSize=-1\r\n"
                                        "Flag=1\r\n"));
}

void TestIniFile::listEntriesRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("plain"); // written as "key=value", as the profile functions do
    // A QString carrying bytes that are not UTF-8, so that EncodeLossless can give the same bytes
    // back when the file is searched.
    const QString outsideUtf8 = DecodeLossless("/srv/\xFF\xFE name/\xC3(");
    // This key equals the third written entry. The list then holds two /srv/Photos lines, with
    // values '' and '2', and both must come back in order.
    QTest::newRow("plain path") << "/srv/Photos"
                                << "" << true;
    QTest::newRow("masks and an id") << "*.jpg;*.png"
                                     << "7" << true;
    QTest::newRow("non-ASCII") << "/home/j\u00fcrgen/Bilder \u65e5\u672c"
                               << "" << true;
    QTest::newRow("bytes outside UTF-8") << outsideUtf8 << "" << true;
    QTest::newRow("quote and backslash inside") << "/srv/a \"b\" \\c"
                                                << "" << true;
    // From here on each key needs escaping: an '=', a leading '[', ';' or quote, whitespace at
    // either end, a line break, or an empty key. Such lines are expected to start with a quote.
    QTest::newRow("equals sign") << "/srv/AC=DC"
                                 << "" << false;
    QTest::newRow("equals sign and a value") << "/data/year=2023*"
                                             << "12" << false;
    QTest::newRow("leading bracket") << "[draft]*"
                                     << "" << false;
    QTest::newRow("leading semicolon") << ";old"
                                       << "" << false;
    QTest::newRow("leading quote") << "\"quoted\" name"
                                   << "" << false;
    QTest::newRow("spaces at both ends") << "  /srv/x  "
                                         << "" << false;
    QTest::newRow("tab at the end") << "/srv/x\t"
                                    << "" << false;
    QTest::newRow("newline") << "/srv/two\nlines"
                             << "" << false;
    QTest::newRow("carriage return") << "/srv/a\rb"
                                     << "" << false;
    QTest::newRow("backslashes and a quote with =") << "a\\\\n\\\"=\""
                                                    << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    // These rows vary only the value, and the key is still expected to be written plain.
    QTest::newRow("value with spaces") << "/srv/v"
                                       << "  spaced  " << true;
    QTest::newRow("value in quotes") << "/srv/q"
                                     << "'single'" << true;
}

// Every entry comes back as it was, in order and with its own value, beside others that
// differ only in letter case; entries that need no escape are written plain.
void TestIniFile::listEntriesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, plain);
    TFixtureTree tree;
    const QString path = tree.Write("Config.ini", "[General]\nKeep=1\n");
    // Three spellings of /srv/photos around the row's entry check that entries differing only in
    // case are never merged.
    const QList<TIniEntry> written{
        {"/srv/photos", "1"}, {key, value}, {"/srv/Photos", "2"}, {"/SRV/PHOTOS", ""}};
    {
        TIniFile ini(path);
        for (const TIniEntry& entry : written)
            QVERIFY(ini.AppendKey("List", entry.Key, entry.Value));
        QVERIFY(ini.AppendKey("General", "keep", "2")); // a list write never merges
    }
    const TIniFile again(path);
    // The section is looked up as 'list' although it was written as 'List'.
    const QList<TIniEntry> read = again.ReadSectionEntries("list");
    QCOMPARE(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].Key, written[i].Key);
        QCOMPARE(read[i].Value, written[i].Value);
    }
    QCOMPARE(again.ReadSection("List"),
             QStringList({"/srv/photos", key, "/srv/Photos", "/SRV/PHOTOS"}));
    // AppendKey added a second line to General instead of replacing Keep=1.
    QCOMPARE(again.ReadSectionEntries("General").size(), 2);
    QCOMPARE(again.ReadString("General", "Keep", ""), "1"); // the first match still wins

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain key starts a line and is followed directly by '='; the file is searched for these
    // exact bytes.
    const QByteArray line = "\n" + EncodeLossless(key) + "=";
    QCOMPARE(bytes.contains(line), plain);
    if (!plain)
        QVERIFY(bytes.contains("\n\""));
    // The file was written with \n endings, so the appended lines use \n. keep=2 follows Keep=1,
    // and the new [List] section comes after a blank line.
    QVERIFY(bytes.startsWith("[General]\nKeep=1\nkeep=2\n\n[List]\n/srv/photos=1\n"));
}

void TestIniFile::oldLinesReadAsBefore_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("/srv/a=") << "/srv/a"
                           << "";
    // Key and value are trimmed on both sides of the '=' that splits them.
    QTest::newRow("spaces around") << QByteArray("  /srv/b  =  7 ") << "/srv/b"
                                   << "7";
    QTest::newRow("no equals sign") << QByteArray("/srv/c") << "/srv/c"
                                    << "";
    // Only the first '=' splits the line; later ones belong to the value.
    QTest::newRow("second equals sign in the value") << QByteArray("k=a=b") << "k"
                                                     << "a=b";
    QTest::newRow("quoted value") << QByteArray("k=\" v \"") << "k"
                                  << " v ";
    // A quote that is never closed leaves the key raw, with the quote included.
    QTest::newRow("quote never closed") << QByteArray("\"open=") << "\"open"
                                        << "";
    // Text after the closing quote makes everything before '=' the raw key.
    QTest::newRow("text after the closing quote") << QByteArray("\"a\" b=1") << "\"a\" b"
                                                  << "1";
    // A trailing backslash inside an unclosed quote is also kept in the raw key.
    QTest::newRow("backslash at the end") << QByteArray("\"a\\=") << "\"a\\"
                                          << "";
    // A quoted key may contain '='. The quotes are removed and the line splits at the '=' after
    // them.
    QTest::newRow("quoted key") << QByteArray("\"a=b\" = 3") << "a=b"
                                << "3";
}

void TestIniFile::oldLinesReadAsBefore()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TFixtureTree tree;
    const TIniFile ini(tree.Write("Config.ini", "[S]\n" + line + "\n"));
    const QList<TIniEntry> entries = ini.ReadSectionEntries("S");
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].Key, key);
    QCOMPARE(entries[0].Value, value);
    // ReadString, given the key that ReadSectionEntries parsed, must return the same value.
    QCOMPARE(ini.ReadString("S", key, "none"), value);
}

void TestIniFile::bytesOutsideUtf8Survive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row but the last holds sequences that are not valid UTF-8. The last row is valid and
    // checks that ordinary text is unchanged.
    QTest::newRow("lone bytes") << QByteArray("\x80\xBF\xFE\xFF");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF\xE0\x80\xAF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\xED\xB2\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("cut sequences") << QByteArray("\xE2\x82"
                                                 "a\xF0\x9F\x98");
    QTest::newRow("valid four bytes") << QByteArray("\xF0\x9F\x98\x80 \xC3\xA9");
}

// Lines the program does not touch keep their bytes, also where they are no UTF-8.
void TestIniFile::bytesOutsideUtf8Survive()
{
    QFETCH(QByteArray, bytes);
    // Decoding and then encoding must give back the same bytes.
    QCOMPARE(EncodeLossless(DecodeLossless(bytes)), bytes);
    if (QString::fromUtf8(bytes).toUtf8() == bytes) // valid UTF-8 decodes as ever
        QCOMPARE(DecodeLossless(bytes), QString::fromUtf8(bytes));
    TFixtureTree tree;
    // The bytes sit in a comment and in a key, two lines that the later write to [General] does
    // not touch.
    const QByteArray original = "; " + bytes + "\n[ExPath]\n/srv/" + bytes + "=\n";
    const QString path = tree.Write("Config.ini", original);
    TIniFile ini(path);
    // The key with the odd bytes still parses as one entry.
    QCOMPARE(ini.ReadSection("ExPath").size(), 1);
    QVERIFY(ini.WriteString("General", "Keep", "1"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Apart from the appended [General] section, the file is byte for byte the same.
    QCOMPARE(file.readAll(), original + "\n[General]\nKeep=1\n");
}

void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("[Sprache]\r\nName=Deutsch \u00e4\u00f6\u00fc\r\n");
    // UTF-16LE is built by hand: the FF FE byte order mark, then each code unit low byte first, so
    // '[' (0x005B) becomes 5B 00. Every character here fits in one unit.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    QTest::newRow("UTF-16LE with BOM") << utf16;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-8") << text.toUtf8();
}

void TestIniFile::encodings()
{
    QFETCH(QByteArray, bytes);
    TFixtureTree tree;
    TIniFile ini(tree.Write("lang.ini", bytes));
    // Section and key match regardless of case in each of the three encodings.
    QCOMPARE(ini.ReadString("sprache", "name", ""), QStringLiteral("Deutsch \u00e4\u00f6\u00fc"));
    // Written back as UTF-8.
    QVERIFY(ini.WriteString("Sprache", "Code", "0407"));
    // A new object reads the rewritten file, so both the old key and the new key must survive the
    // change of encoding.
    const TIniFile again(tree.Path("lang.ini"));
    QCOMPARE(again.ReadString("Sprache", "Name", ""), QStringLiteral("Deutsch \u00e4\u00f6\u00fc"));
    QCOMPARE(again.ReadString("Sprache", "Code", ""), QStringLiteral("0407"));
}

void TestIniFile::brokenAndMissingFiles()
{
    TFixtureTree tree;
    QByteArray garbage = "[General]\nGood=1\n";
    // Every byte value from 0 to 255 follows the good line, including the line-break bytes, so the
    // junk splits into several lines.
    for (int i = 0; i < 256; ++i)
        garbage.append(static_cast<char>(i));
    // '=no key' has an empty key and '[broken' has no closing bracket. The reads below show that
    // this header still opens a section named broken.
    garbage += "\n[AdvSettings]\nMinSize=12\n=no key\n[broken\nx=y\n";
    const TIniFile64 broken(tree.Write("broken.ini", garbage));
    // Junk lines do not fail the read, and the good entries around them can still be read.
    QVERIFY(broken.ReadOk());
    QCOMPARE(broken.ReadBool("General", "Good", false), true);
    QCOMPARE(broken.ReadInt64("AdvSettings", "MinSize", -1), qint64(12));
    QCOMPARE(broken.ReadString("broken", "x", ""), "y");

    const TIniFile missing(tree.Path("missing.ini"));
    // A missing file counts as read successfully and behaves like an empty file.
    QVERIFY(missing.ReadOk());
    QCOMPARE(missing.ReadString("General", "Language", "none"), "none");
    QVERIFY(missing.ReadSections().isEmpty());
}

void TestIniFile::onlySmallRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    QTest::newRow("link to a file") << "link" << true;
    QTest::newRow("exactly the size cap") << "cap" << true;
    QTest::newRow("one byte over the cap") << "over cap" << false;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("link to /dev/zero") << "zero" << false;
    QTest::newRow("folder") << "folder" << false;
}

// Each must come back at once: a FIFO used to block the read, /dev/zero to exhaust memory.
void TestIniFile::onlySmallRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    TFixtureTree tree;
    const QString path = tree.Path("Config.ini");
    // The trailing ';' turns the padding into a comment line, so a padded file of any size holds
    // only the one key.
    const QByteArray content = "[General]\nKey=found\n;";
    const auto padded = [&](qint64 size) -> QByteArray {
        // Pads the content with 'x' to exactly size bytes.
        return content + QByteArray(size - content.size(), 'x');
    };
    if (kind == "link") {
        tree.Write("real.ini", content);
        tree.SymLink("real.ini", "Config.ini");
    } else if (kind == "cap") {
        // A file of exactly the cap is read; one byte more makes it unreadable.
        tree.Write("Config.ini", padded(TIniFile::kMaxFileSize));
    } else if (kind == "over cap") {
        tree.Write("Config.ini", padded(TIniFile::kMaxFileSize + 1));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        QCOMPARE(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0);
    } else {
        tree.MakeFolder("Config.ini");
    }
    // A rejected file gives ReadOk false, and every read falls back to its default.
    const TIniFile ini(path, false);
    QCOMPARE(ini.ReadOk(), readable);
    QCOMPARE(ini.ReadString("General", "Key", "none"), readable ? "found" : "none");
}

void TestIniFile::failedWriteLeavesTheOldFile()
{
    TFixtureTree tree;
    // The file sits in a subfolder so that the folder can later be replaced by a plain file.
    const QString path = tree.Write("folder/Config.ini", "[General]\nKeep=1\n");
    TIniFile ini(path, false);
    // A first write succeeds, which shows the path was writable before the folder is replaced.
    QVERIFY(ini.WriteString("General", "Keep", "2"));
    // The folder turns into a file: no new file can be written beside the old one.
    QVERIFY(QDir(tree.Path("folder")).removeRecursively());
    tree.Write("folder", "not a folder");
    QVERIFY(!ini.UpdateFile());
    QCOMPARE(ini.ReadString("General", "Keep", ""), "2"); // the change stays in memory
    QFile file(tree.Path("folder"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file that took the folder's place keeps its bytes, so the failed write changed nothing
    // on disk.
    QCOMPARE(file.readAll(), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
