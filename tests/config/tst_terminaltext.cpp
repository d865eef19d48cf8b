// Names and messages made safe for a terminal, as `ls --quoting-style=escape` shows names.
#include "config/TerminalText.h"
#include "FixtureTree.h"

#include <QProcess>
#include <QStandardPaths>

class TestTerminalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileName_data();
    void fileName();
    void sameAsLs_data();
    void sameAsLs();
    void controls_data();
    void controls();
};

// Rows pair a name with its escaped form. Control characters that have a C letter escape get it,
// and other control bytes get three-digit octal. Spaces and backslashes get a backslash. C1
// controls, separators and unassigned code points become the octal of each of their UTF-8 bytes.
void TestTerminalText::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "plain.txt"
                           << "plain.txt";
    QTest::newRow("letter escapes") << "a\nb\tc\rd\ae\bf\fg\vh"
                                    << "a\\nb\\tc\\rd\\ae\\bf\\fg\\vh";
    QTest::newRow("backslash") << "x\\y"
                               << "x\\\\y";
    // Every space is escaped, leading and trailing ones included.
    QTest::newRow("spaces everywhere") << " in ner "
                                       << "\\ in\\ ner\\ ";
    QTest::newRow("ESC and DEL in octal") << "e\x1b[31mred\x7f"
                                          << "e\\033[31mred\\177";
    // U+001F becomes \037, and the following digit 9 stays unambiguous because the octal is always
    // three digits.
    QTest::newRow("other C0 controls") << QStringLiteral("c\u0001d\u001f9") << "c\\001d\\0379";
    // U+0085 is C2 85 in UTF-8, which gives \302\205.
    QTest::newRow("C1 control as UTF-8 bytes")
        << QStringLiteral("n\u0085l\u009b") << "n\\302\\205l\\302\\233";
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("\u2028\u2029") << "\\342\\200\\250\\342\\200\\251";
    QTest::newRow("unassigned code points")
        << QStringLiteral("\u0378\uffff") << "\\315\\270\\357\\277\\277";
    // The no-break space U+00A0 is kept while the plain space is escaped.
    QTest::newRow("printable non-ASCII stays")
        << QStringLiteral("\u00e9t\u00e9 \u00a0\u4e16\U0001F600")
        << QStringLiteral("\u00e9t\u00e9\\ \u00a0\u4e16\U0001F600");
    // A zero-width space and a right-to-left override are left as they are.
    QTest::newRow("format characters stay")
        << QStringLiteral("a\u200bb\u202ec") << QStringLiteral("a\u200bb\u202ec");
    // Only controls, spaces and backslashes are escaped; shell metacharacters pass through
    // unchanged.
    QTest::newRow("shell characters stay") << "#~'\"$;*?&|<>(){}[]=!%^`"
                                           << "#~'\"$;*?&|<>(){}[]=!%^`";
}

void TestTerminalText::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(EscapedFileName(name), shown);
}

// Reuses the same rows so each name can be checked against the real ls.
void TestTerminalText::sameAsLs_data()
{
    fileName_data();
}

// The rule is ls's; where ls and a UTF-8 locale are at hand, the two must agree.
void TestTerminalText::sameAsLs()
{
    // Only the name is fetched; the expected text comes from EscapedFileName itself.
    QFETCH(QString, name);
    const QString ls = QStandardPaths::findExecutable("ls");
    if (ls.isEmpty())
        QSKIP("no ls");
    TFixtureTree tree;
    tree.Write(name, "");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // C.UTF-8 makes ls decode names as UTF-8 whatever the host locale is.
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    // The fixture root holds only the one file, so the output is that single name followed by a
    // newline.
    process.start(ls, {"--quoting-style=escape", tree.Root()});
    QVERIFY(process.waitForFinished());
    const QByteArray listed = process.readAllStandardOutput();
    // A missing escape style or locale shows as a non-zero exit, text on stderr, or output without
    // the closing newline.
    if (process.exitCode() != 0 || !process.readAllStandardError().isEmpty() ||
        !listed.endsWith('\n'))
        QSKIP("ls cannot show names in escape style here");
    // chopped(1) drops the newline ls ends its line with.
    QCOMPARE(QString::fromUtf8(listed.chopped(1)), EscapedFileName(name));
}

// For messages, spaces and backslashes stay as they are, while controls are escaped as in file
// names.
void TestTerminalText::controls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("message keeps spaces and backslashes") << "cannot read \"C:\\x y\""
                                                          << "cannot read \"C:\\x y\"";
    QTest::newRow("controls escaped") << "a\x1b]0;title\x07 b\nc"
                                      << "a\\033]0;title\\a b\\nc";
    // The CSI control U+009B becomes its UTF-8 bytes, C2 9B.
    QTest::newRow("C1 control") << QStringLiteral("\u009b2J") << "\\302\\2332J";
    // A byte that was no part of valid UTF-8 shows as itself, not as a replacement character.
    QTest::newRow("raw byte") << "a" + QString(QChar(0xDCFF)) + "b"
                              << "a\\377b";
    // A lone surrogate is written as the three bytes a UTF-8-style encoding of it gives: ED A0 80.
    QTest::newRow("lone high surrogate") << "a" + QString(QChar(0xD800)) << "a\\355\\240\\200";
}

void TestTerminalText::controls()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(EscapedControls(text), shown);
}

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminaltext.moc"
