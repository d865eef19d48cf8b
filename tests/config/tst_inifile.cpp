// The ini class: profile-function reading rules, number conversions, writing back, encodings
// and failures.
#include "config/IniFile.h"
#include "FixtureTree.h"

#include <QLocale>

namespace {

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
    QTest::newRow("trimmed, names ignore case") << "GENERAL"
                                                << "language"
                                                << "Deutsch";
    QTest::newRow("one pair of quotes removed") << "General"
                                                << "Quoted"
                                                << "  spaced  ";
    QTest::newRow("missing key") << "General"
                                 << "Nothing"
                                 << "default";
    QTest::newRow("missing section") << "Other"
                                     << "Language"
                                     << "default";
    QTest::newRow("key with empty value") << "InPath"
                                          << "/home/me/a"
                                          << "";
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
    QTest::newRow("zero is false") << QByteArray("0") << 0 << qint64(0) << false;
    QTest::newRow("0x hexadecimal") << QByteArray("0x1F") << 31 << qint64(31) << true;
    QTest::newRow("dollar hexadecimal") << QByteArray("$10") << 16 << qint64(16) << true;
    QTest::newRow("0x alone") << QByteArray("0x") << -7 << qint64(-9) << true;
    QTest::newRow("empty") << QByteArray("") << -7 << qint64(-9) << true;
    QTest::newRow("garbage") << QByteArray("12abc") << -7 << qint64(-9) << true;
    QTest::newRow("beyond 32 bits") << QByteArray("5000000000") << -7 << qint64(5000000000) << true;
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
    const TIniFile64 ini(tree.Write("Config.ini", "[S]\nK=" + text + "\n"));
    QCOMPARE(ini.ReadInteger("S", "K", -7), integer);
    QCOMPARE(ini.ReadInt64("S", "K", -9), int64);
    QCOMPARE(ini.ReadBool("S", "K", true), boolean);
}

void TestIniFile::sectionsInFileOrder()
{
    TFixtureTree tree;
    const TIniFile ini(tree.Write("Config.ini", kSample));
    QCOMPARE(ini.ReadSection("inpath"),
             QStringList({"/home/me/b", "/home/me/a", "no equals sign"}));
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
        TIniFile64 ini(path);
        QVERIFY(ini.WriteString("general", "LANGUAGE", "English")); // keeps the key's spelling
        QVERIFY(ini.WriteString("General", "New", "value"));        // before the blank line
        QVERIFY(ini.WriteInt64("AdvSettings", "MinSize", -1));      // a new section at the end
        QVERIFY(ini.WriteBool("AdvSettings", "Flag", true));
        QVERIFY(ini.EraseSection("InPath"));
        QVERIFY(ini.DeleteKey("General", "Hex"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(ini.WriteFloat("General", "LastUpdate", 45000.25));
        QCOMPARE(ini.ReadFloat("General", "LastUpdate", 0), 45000.25);
        QLocale::setDefault(QLocale::c());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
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

void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("[Sprache]\r\nName=Deutsch \u00e4\u00f6\u00fc\r\n");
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
    QCOMPARE(ini.ReadString("sprache", "name", ""), QStringLiteral("Deutsch \u00e4\u00f6\u00fc"));
    // Written back as UTF-8.
    QVERIFY(ini.WriteString("Sprache", "Code", "0407"));
    const TIniFile again(tree.Path("lang.ini"));
    QCOMPARE(again.ReadString("Sprache", "Name", ""), QStringLiteral("Deutsch \u00e4\u00f6\u00fc"));
    QCOMPARE(again.ReadString("Sprache", "Code", ""), QStringLiteral("0407"));
}

void TestIniFile::brokenAndMissingFiles()
{
    TFixtureTree tree;
    QByteArray garbage = "[General]\nGood=1\n";
    for (int i = 0; i < 256; ++i)
        garbage.append(static_cast<char>(i));
    garbage += "\n[AdvSettings]\nMinSize=12\n=no key\n[broken\nx=y\n";
    const TIniFile64 broken(tree.Write("broken.ini", garbage));
    QVERIFY(broken.ReadOk());
    QCOMPARE(broken.ReadBool("General", "Good", false), true);
    QCOMPARE(broken.ReadInt64("AdvSettings", "MinSize", -1), qint64(12));
    QCOMPARE(broken.ReadString("broken", "x", ""), "y");

    const TIniFile missing(tree.Path("missing.ini"));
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
    const QByteArray content = "[General]\nKey=found\n;";
    const auto padded = [&](qint64 size) -> QByteArray {
        return content + QByteArray(size - content.size(), 'x');
    };
    if (kind == "link") {
        tree.Write("real.ini", content);
        tree.SymLink("real.ini", "Config.ini");
    } else if (kind == "cap") {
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
    const TIniFile ini(path, false);
    QCOMPARE(ini.ReadOk(), readable);
    QCOMPARE(ini.ReadString("General", "Key", "none"), readable ? "found" : "none");
}

void TestIniFile::failedWriteLeavesTheOldFile()
{
    TFixtureTree tree;
    const QString path = tree.Write("folder/Config.ini", "[General]\nKeep=1\n");
    TIniFile ini(path, false);
    QVERIFY(ini.WriteString("General", "Keep", "2"));
    // The folder turns into a file: no new file can be written beside the old one.
    QVERIFY(QDir(tree.Path("folder")).removeRecursively());
    tree.Write("folder", "not a folder");
    QVERIFY(!ini.UpdateFile());
    QCOMPARE(ini.ReadString("General", "Keep", ""), "2"); // the change stays in memory
    QFile file(tree.Path("folder"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
