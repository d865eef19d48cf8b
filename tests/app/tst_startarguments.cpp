// The desktop program's command line: folders as paths or URLs, files and missing paths passed
// by, the options.
#include "app/StartArguments.h"
#include "FixtureTree.h"

#include <QtTest>

// Tests ParseStartArguments: which arguments become folders, result files, rejected entries or
// unknown options, and which of the scan, help and version flags are set.
class TestStartArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void resultFiles_data();
    void resultFiles();
};

// Rows expect folders to be made absolute and cleaned, so "a/./b/../" from the root gives "@/a",
// and file URLs to be decoded. A duplicate is dropped by its cleaned path, and its first
// occurrence fixes the order. Existing files, missing paths and other URL schemes are listed as
// rejected in the order given. After "--", even "--scan" is a folder name, which is why parse()
// creates a folder of that name.
void TestStartArguments::parse_data()
{
    // "@" stands for the fixture's root, which is also the current folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("rejected");
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QString>("flags"); // s: scan, h: help, v: version

    QTest::newRow("absolute folder")
        << QStringList{"@/a"} << QStringList{"@/a"} << QStringList{} << QStringList{} << "";
    QTest::newRow("relative, with dots and a slash")
        << QStringList{"a/./b/../"} << QStringList{"@/a"} << QStringList{} << QStringList{} << "";
    QTest::newRow("file URL with an encoded space")
        << QStringList{"file://@/with%20space"} << QStringList{"@/with space"} << QStringList{}
        << QStringList{} << "";
    QTest::newRow("same folder twice, order kept")
        << QStringList{"@/a/b", "@/a", "@/a/b/"} << QStringList{"@/a/b", "@/a"} << QStringList{}
        << QStringList{} << "";
    QTest::newRow("file, missing path, other scheme")
        << QStringList{"@/a/file.txt", "@/missing", "smb://server/share", "@/a"}
        << QStringList{"@/a"} << QStringList{"@/a/file.txt", "@/missing", "smb://server/share"}
        << QStringList{} << "";
    QTest::newRow("scan and an unknown option")
        << QStringList{"--scan", "@/a", "--bogus"} << QStringList{"@/a"} << QStringList{}
        << QStringList{"--bogus"} << "s";
    QTest::newRow("after -- a name like an option is a folder")
        << QStringList{"--", "--scan"} << QStringList{"@/--scan"} << QStringList{} << QStringList{}
        << "";
    // A short and a long option both count, and neither leaves anything in the folder or rejected
    // lists.
    QTest::newRow("help and version") << QStringList{"-h", "--version"} << QStringList{}
                                      << QStringList{} << QStringList{} << "hv";
}

void TestStartArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, rejected);
    QFETCH(QStringList, unknown);
    QFETCH(QString, flags);
    // The fixture gives every row its existing paths: "a/file.txt" as the file to reject, "a/b"
    // for the nested and duplicate rows, "with space" for URL decoding and "--scan" for the "--"
    // row.
    TFixtureTree tree;
    tree.Write("a/file.txt", "x");
    tree.MakeFolder("a/b");
    tree.MakeFolder("with space");
    tree.MakeFolder("--scan");
    const QString before = QDir::currentPath();
    // Relative arguments are resolved against the current folder, so it is switched to the fixture
    // root for the parse. It is switched back before any comparison, so a failing QCOMPARE cannot
    // leave it changed for later tests.
    QVERIFY(QDir::setCurrent(tree.Root()));
    // The lambda takes the list by value and replaces every "@" with the root, so arguments and
    // expected lists are built the same way. UnknownOptions is compared without it because options
    // hold no path.
    const auto rooted = [&tree](QStringList list) {
        return list.replaceInStrings("@", tree.Root());
    };
    const TStartArguments parsed = ParseStartArguments(rooted(arguments));
    QDir::setCurrent(before);
    QCOMPARE(parsed.Folders, rooted(folders));
    QCOMPARE(parsed.Rejected, rooted(rejected));
    QCOMPARE(parsed.UnknownOptions, unknown);
    QCOMPARE(parsed.Scan, flags.contains('s'));
    QCOMPARE(parsed.Help, flags.contains('h'));
    QCOMPARE(parsed.Version, flags.contains('v'));
}

// A file ending in ".tsresult" goes to ResultFiles whether it is named absolutely, relatively or
// as a URL. Each spelling is kept, so three forms give three entries of one path, unlike folders,
// which drop duplicates. A folder with that ending stays a folder, and a missing ".tsresult" is
// rejected like any other file.
void TestStartArguments::resultFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("rejected");

    QTest::newRow("absolute, relative and as URL")
        << QStringList{"@/r.tsresult", "./r.tsresult", "file://@/r.tsresult"}
        << QStringList{"@/r.tsresult", "@/r.tsresult", "@/r.tsresult"} << QStringList{}
        << QStringList{};
    QTest::newRow("beside a folder") << QStringList{"@/a", "@/r.tsresult"}
                                     << QStringList{"@/r.tsresult"} << QStringList{"@/a"}
                                     << QStringList{};
    QTest::newRow("a folder so named is a folder")
        << QStringList{"@/dir.tsresult"} << QStringList{} << QStringList{"@/dir.tsresult"}
        << QStringList{};
    QTest::newRow("missing or of another kind")
        << QStringList{"@/gone.tsresult", "@/a/file.txt"} << QStringList{} << QStringList{}
        << QStringList{"@/gone.tsresult", "@/a/file.txt"};
}

void TestStartArguments::resultFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, results);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, rejected);
    TFixtureTree tree;
    tree.Write("a/file.txt", "x");
    // These rows only check where the argument is sorted, not what the result file contains.
    tree.Write("r.tsresult", "{}");
    tree.MakeFolder("dir.tsresult");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tree.Root()));
    const auto rooted = [&tree](QStringList list) {
        return list.replaceInStrings("@", tree.Root());
    };
    const TStartArguments parsed = ParseStartArguments(rooted(arguments));
    QDir::setCurrent(before);
    QCOMPARE(parsed.ResultFiles, rooted(results));
    QCOMPARE(parsed.Folders, rooted(folders));
    QCOMPARE(parsed.Rejected, rooted(rejected));
}

QTEST_GUILESS_MAIN(TestStartArguments)
#include "tst_startarguments.moc"
