// Name patterns, text order and the folder rules of the walk.
#include "search/FolderRules.h"
#include "search/NameMatch.h"
#include "search/TextCompare.h"

#include <QtTest>

// Each slot pair is a Qt data function that fills named columns row by row, then a test run once
// per row that fetches those columns by name.
class TestNameRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathMatchSpec_data();
    void pathMatchSpec();
    void compareText_data();
    void compareText();
    void removeNestedPaths_data();
    void removeNestedPaths();
    void skippedFolders_data();
    void skippedFolders();
};

void TestNameRules::pathMatchSpec_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("matches");
    QTest::newRow("case ignored") << "a.JPG"
                                  << "*.jpg" << true;
    QTest::newRow("other extension") << "a.jpeg"
                                     << "*.jpg" << false;
    QTest::newRow("question mark is one character") << "ab.txt"
                                                    << "a?.txt" << true;
    QTest::newRow("question mark needs a character") << "a.txt"
                                                     << "a?.txt" << false;
    // The star may match zero characters, so "a*.txt" still matches "a.txt".
    QTest::newRow("star matches nothing") << "a.txt"
                                          << "a*.txt" << true;
    // "*.*" matches a name with no dot at all, so it works as "any name" rather than "any name
    // with an extension".
    QTest::newRow("star-dot-star matches names without a dot") << "README"
                                                               << "*.*" << true;
    QTest::newRow("several patterns") << "b.png"
                                      << "*.jpg;*.png" << true;
    // The space after the semicolon is not part of the second pattern.
    QTest::newRow("space after semicolon") << "b.png"
                                           << "*.jpg; *.png" << true;
    // The star must give back characters when it retries. It first fails against "abcabd", then
    // takes "abc" so that "abd" matches the end.
    QTest::newRow("backtracking") << "abcabd"
                                  << "*abd" << true;
    QTest::newRow("literal prefix") << "photo.jpg"
                                    << "img*" << false;
    QTest::newRow("non-ASCII case ignored")
        << QStringLiteral("\u00c4.txt") << QStringLiteral("\u00e4*") << true;
    // An empty spec matches nothing.
    QTest::newRow("empty spec") << "a"
                                << "" << false;
}

// The free function and a TNamePatterns built from the same single spec must both give the row's
// answer.
void TestNameRules::pathMatchSpec()
{
    QFETCH(QString, name);
    QFETCH(QString, spec);
    QFETCH(bool, matches);
    QCOMPARE(PathMatchSpec(name, spec), matches);
    QCOMPARE(TNamePatterns({spec}).Matches(name), matches);
}

void TestNameRules::compareText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The expected order is a sign, -1, 0 or 1, not a distance.
    QTest::addColumn<int>("order");
    QTest::newRow("a-z folded") << "abc"
                                << "ABC" << 0;
    QTest::newRow("prefix first") << "ab"
                                  << "abc" << -1;
    // Only a to z are folded. "ä" is 0xE4 and "Ä" is 0xC4, so the first sorts after the second.
    QTest::newRow("non-ASCII not folded")
        << QStringLiteral("\u00e4") << QStringLiteral("\u00c4") << 1;
    // Letters fold to upper case, so "_" (0x5F) sorts after them.
    QTest::newRow("underscore after letters") << "a_"
                                              << "aa" << 1;
    // UTF-16 order: a surrogate pair sorts before U+FFFD.
    QTest::newRow("supplementary before BMP private")
        << QStringLiteral("\U0001F600") << QStringLiteral("\uFFFD") << -1;
}

void TestNameRules::compareText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // CompareText may return any magnitude, so both results are reduced to their sign before
    // comparing.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    QCOMPARE(sign(CompareText(a, b)), order);
    // The UTF-8 form must give the UTF-16 order too. In raw UTF-8 bytes U+1F600 starts with 0xF0
    // and U+FFFD with 0xEF, which would reverse the surrogate row.
    QCOMPARE(sign(CompareTextUtf8(a.toUtf8().constData(), b.toUtf8().constData())), order);
}

void TestNameRules::removeNestedPaths_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("expected");
    // "/d/" with its trailing slash still holds "/d/Photos".
    QTest::newRow("root holds all") << QStringList{"/d/Photos", "/d/"} << QStringList{"/d/"};
    QTest::newRow("inner folder dropped")
        << QStringList{"/d/Photos/2019", "/d/Photos"} << QStringList{"/d/Photos"};
    // "/d/Photos" only shares characters with "/d/Photo" and is not nested in it. The result comes
    // back sorted, so "/d/Photo" comes first.
    QTest::newRow("common prefix is not nesting")
        << QStringList{"/d/Photos", "/d/Photo"} << QStringList{"/d/Photo", "/d/Photos"};
    // "/a/" counts as the same entry as "/a", and the one kept is written "/a".
    QTest::newRow("equal entries kept once") << QStringList{"/a", "/a", "/a/"} << QStringList{"/a"};
    QTest::newRow("letter case counts on Linux")
        << QStringList{"/Data", "/data/x"} << QStringList{"/Data", "/data/x"};
}

void TestNameRules::removeNestedPaths()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    // The whole list is compared, so the order of the result counts as well.
    QCOMPARE(RemoveNestedPaths(paths), expected);
}

void TestNameRules::skippedFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("recycle bin") << "/mnt/win/$RECYCLE.BIN" << true;
    // The recycle bin name only matches in its exact letter case.
    QTest::newRow("recycle bin other case") << "/mnt/win/$Recycle.Bin" << false;
    QTest::newRow("system folder") << "/usr" << true;
    // "/usr" is skipped only as itself, while "/sys/class" below is skipped as part of the whole
    // subtree.
    QTest::newRow("below system folder") << "/usr/share" << false;
    QTest::newRow("proc") << "/proc" << true;
    QTest::newRow("below sys as a root") << "/sys/class" << true;
    // A trailing slash does not stop "/dev/" from being skipped.
    QTest::newRow("dev") << "/dev/" << true;
    QTest::newRow("run") << "/run" << true;
    QTest::newRow("removable disk below run") << "/run/media/me/USB" << false;
    QTest::newRow("home trash") << "/home/me/.local/share/Trash" << true;
    // A ".Trash-" folder with a number after it is skipped, as is plain ".Trash".
    QTest::newRow("mount trash") << "/media/usb/.Trash-1000" << true;
    QTest::newRow("shared trash") << "/media/usb/.Trash" << true;
    QTest::newRow("ordinary folder") << "/home/me/Trashy" << false;
}

void TestNameRules::skippedFolders()
{
    QFETCH(QString, path);
    QFETCH(bool, skipped);
    // The "/usr" and home-trash rows depend on these two arguments rather than on fixed names.
    const TFolderSkipRules rules(QStringLiteral("/usr"),
                                 QStringLiteral("/home/me/.local/share/Trash"));
    QCOMPARE(rules.IsSkippedFolder(path), skipped);
}

QTEST_GUILESS_MAIN(TestNameRules)
#include "tst_namerules.moc"
