/*
 * Checks how file-type filters are loaded, chosen and applied. ReadFileTypeFilters turns a
 * filters.json into a list of TFilterOpt, and FileTypeFiltersFile picks which copy of that file to
 * read. LoadFileTypeFilterList falls back to the copy beside the program when the user's copy
 * cannot be used. WildcardMatch and MatchesAnyPattern test patterns against whole paths,
 * ChooseFileTypeFilter turns the gallery's text and selected entry into patterns, and ShownGroups
 * picks the duplicate groups that a filter and search text leave visible. initTestCase must run
 * first so that titles come from the English language file.
 */
#include "config/LanguageTables.h"
#include "FixtureTree.h"
#include "review/FileTypeFilter.h"
#include "review/FilterThread.h"
#include "search/FileRecordStore.h"
#include "search/NameMatch.h"

#include <QtTest>
#include <sys/stat.h>

class TestFileTypeFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsFiltersJson_data();
    void readsFiltersJson();
    void userCopyIsPreferred();
    void unusableFileGivesShippedFilters_data();
    void unusableFileGivesShippedFilters();
    void wildcardMatchesFullPaths_data();
    void wildcardMatchesFullPaths();
    void galleryStateGivesPatterns_data();
    void galleryStateGivesPatterns();
    void searchNarrowsShownGroups_data();
    void searchNarrowsShownGroups();
};

void TestFileTypeFilter::initTestCase()
{
    // This runs once before every test, because the "title from the language file" row expects
    // FilterPictures to get the title "Pictures" from here rather than its defaulttitle "x".
    LanguageTables().SelectLanguageFile(QStringLiteral("English"));
}

void TestFileTypeFilter::readsFiltersJson_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each filter as "name|title|icon|patterns joined by space".
    QTest::addColumn<QStringList>("filters");

    // Members come as zeta then alpha, and zeta lists "*.png" twice. The expected rows keep the
    // file's member order, sort the patterns and keep one "*.png", and leave a missing icon or
    // title empty.
    const QByteArray ordered = R"({"zeta": {"defaulttitle": "Z", "icon": ".png",
        "exts": ["*.png", "*.gif", "*.png"]},
        "alpha": {"defaulttitle": "A", "exts": ["*.a"]}})";
    QTest::newRow("file order, patterns sorted once")
        << ordered << QStringList{"zeta|Z|.png|*.gif *.png", "alpha|A||*.a"};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + ordered
                                     << QStringList{"zeta|Z|.png|*.gif *.png", "alpha|A||*.a"};
    QTest::newRow("missing keys") << QByteArray(R"({"bare": {}})") << QStringList{"bare|||"};
    // The number 1 among the patterns comes back as the text "1" and sorts after "*.jpg", since
    // '*' precedes '1' in character order.
    QTest::newRow("title from the language file")
        << QByteArray(R"({"FilterPictures": {"defaulttitle": "x", "exts": [1, "*.jpg"]}})")
        << QStringList{"FilterPictures|Pictures||*.jpg 1"};
    // Quotes and braces inside strings must not end a value early: the escaped name reads as a"b,
    // and "{,}" and "[x]" come through unchanged.
    QTest::newRow("escaped name, nested braces")
        << QByteArray(R"({"a\"b": {"exts": ["{,}"]}, "c": {"icon": "[x]"}})")
        << QStringList{"a\"b|||{,}", "c||[x]|"};
    // A member whose value is not an object is dropped, and "exts" given as a string instead of an
    // array yields no patterns.
    QTest::newRow("member not an object left out")
        << QByteArray(R"({"a": 3, "b": {"exts": "*.b"}})") << QStringList{"b|||"};
    // These four rows read no filters, so the test also expects a problem message for each of
    // them.
    QTest::newRow("malformed") << QByteArray(R"({"a": {"exts": ["*.a"])") << QStringList{};
    QTest::newRow("not an object") << QByteArray(R"(["*.a"])") << QStringList{};
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestFileTypeFilter::readsFiltersJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, filters);
    TFixtureTree tree;
    QString problem;
    const QList<TFilterOpt> read =
        ReadFileTypeFilters(tree.Write(QStringLiteral("filters.json"), json), &problem);
    QStringList seen;
    for (const TFilterOpt& filter : read) {
        QCOMPARE(filter.Count(), filter.Exts().size());
        seen.append(QStringList{filter.TranName(), filter.DefaultTitle(), filter.icon(),
                                filter.Exts().join(QLatin1Char(' '))}
                        .join(QLatin1Char('|')));
    }
    QCOMPARE(seen, filters);
    // A problem is reported exactly when no filter was read, even for valid JSON such as "{}".
    QCOMPARE(problem.isEmpty(), !filters.isEmpty());
}

void TestFileTypeFilter::userCopyIsPreferred()
{
    TFixtureTree tree;
    const QString data = tree.MakeFolder(QStringLiteral("data")) + QLatin1Char('/');
    const QString exe = tree.MakeFolder(QStringLiteral("prefix/bin")) + QLatin1Char('/');
    // At first only the installed copy exists, and it is found under share/twinscout next to the
    // bin folder that holds the program.
    const QString installed =
        tree.Write(QStringLiteral("prefix/share/twinscout/filters.json"), "{}");
    QCOMPARE(FileTypeFiltersFile(data, exe), installed);
    // A copy beside the program then wins over the installed one, and the user's copy in the data
    // folder wins over both.
    const QString beside = tree.Write(QStringLiteral("prefix/bin/filters.json"), "{}");
    QCOMPARE(FileTypeFiltersFile(data, exe), beside);
    const QString user = tree.Write(QStringLiteral("data/filters.json"), "{}");
    QCOMPARE(FileTypeFiltersFile(data, exe), user);
    // A file that does not exist reads as an empty list, and the problem pointer may be left out.
    QVERIFY(ReadFileTypeFilters(tree.Path(QStringLiteral("none.json"))).isEmpty());
}

namespace {

// How the user's filters.json is laid out in a row.
enum class TPlant
{
    File,
    // A named pipe: opening it for reading would wait for a writer, yet the row still expects the
    // shipped filters.
    Fifo,
    // A symbolic link to /dev/zero, which reads as an endless run of zero bytes.
    LinkToZero,
};

// Builds a JSON array of count quoted strings, each the prefix followed by a number;
// PatternList(3, "*.x") gives ["*.x3","*.x2","*.x1"].
QByteArray PatternList(int count, const QByteArray& prefix)
{
    QByteArrayList patterns;
    patterns.reserve(count);
    // Descending, so that inserting each pattern in order would shift all the others.
    for (int i = count; i > 0; --i)
        patterns.append('"' + prefix + QByteArray::number(i) + '"');
    return '[' + patterns.join(',') + ']';
}

} // namespace

void TestFileTypeFilter::unusableFileGivesShippedFilters_data()
{
    QTest::addColumn<int>("plant");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("shipped");        // a usable copy lies beside the program
    QTest::addColumn<QStringList>("filters"); // name:pattern count

    // The shipped copy lists "*.png" twice, so its one filter counts 2 patterns once loaded.
    const QStringList shipped{"Shipped:2"};
    const auto file = int(TPlant::File);
    QTest::newRow("FIFO") << int(TPlant::Fifo) << QByteArray() << true << shipped;
    QTest::newRow("link to /dev/zero")
        << int(TPlant::LinkToZero) << QByteArray() << true << shipped;
    // Valid JSON padded with kMaxFiltersFileSize spaces, so the file is over the cap whatever its
    // content.
    QTest::newRow("over the size cap")
        << file << R"({"Mine": {"exts": ["*.a"]}})" + QByteArray(kMaxFiltersFileSize, ' ') << true
        << shipped;
    // 100000 opening and closing brackets wrap the patterns, and the row expects the shipped copy,
    // so this depth is refused.
    const int depth = 100000;
    QTest::newRow("deep nesting") << file
                                  << R"({"Mine": {"exts": )" + QByteArray(depth, '[') +
                                         QByteArray(depth, ']') + "}}"
                                  << true << shipped;
    QByteArrayList members;
    // i runs from 0 through kMaxFilterCount, which gives one filter more than the limit.
    for (int i = 0; i <= kMaxFilterCount; ++i)
        members.append("\"f" + QByteArray::number(i) + "\": {}");
    QTest::newRow("too many filters") << file << '{' + members.join(',') + '}' << true << shipped;
    QTest::newRow("too many patterns")
        << file << R"({"Mine": {"exts": )" + PatternList(kMaxFilterPatterns + 1, "") + "}}" << true
        << shipped;
    // 200,000 distinct patterns given in descending order must all load, each counted once and
    // sorted.
    QTest::newRow("200,000 patterns load")
        << file << R"({"Mine": {"exts": )" + PatternList(200000, "*.x") + "}}" << true
        << QStringList{"Mine:200000"};
    // With the user's copy unusable and nothing beside the program, the one filter left is
    // FilterAllFiles with a single pattern.
    QTest::newRow("nothing usable shipped")
        << int(TPlant::Fifo) << QByteArray() << false << QStringList{"FilterAllFiles:1"};
}

void TestFileTypeFilter::unusableFileGivesShippedFilters()
{
    QFETCH(int, plant);
    QFETCH(QByteArray, json);
    QFETCH(bool, shipped);
    QFETCH(QStringList, filters);
    TFixtureTree tree;
    const QString data = tree.MakeFolder(QStringLiteral("data")) + QLatin1Char('/');
    const QString exe = tree.MakeFolder(QStringLiteral("bin")) + QLatin1Char('/');
    if (shipped)
        tree.Write(QStringLiteral("bin/filters.json"),
                   R"({"Shipped": {"exts": ["*.png", "*.jpg", "*.png"]}})");
    const QString mine = data + QStringLiteral("filters.json");
    switch (TPlant(plant)) {
    case TPlant::File:
        tree.Write(QStringLiteral("data/filters.json"), json);
        break;
    case TPlant::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(mine).constData(), 0600), 0);
        break;
    case TPlant::LinkToZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), mine));
        break;
    }
    QStringList seen;
    for (const TFilterOpt& filter : LoadFileTypeFilterList(data, exe)) {
        QCOMPARE(filter.Count(), filter.Exts().size());
        QVERIFY(std::is_sorted(filter.Exts().begin(), filter.Exts().end()));
        seen.append(filter.TranName() + QLatin1Char(':') + QString::number(filter.Count()));
    }
    QCOMPARE(seen, filters);
}

void TestFileTypeFilter::wildcardMatchesFullPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star across folders") << "/home/a/b.jpg"
                                         << "*.jpg" << true;
    QTest::newRow("letter case counts") << "/home/a/x.JPG"
                                        << "*.jpg" << false;
    // Matching runs against the whole path, so "a*" fails on "/home/a/abc", which starts with "/".
    QTest::newRow("name pattern misses the path") << "/home/a/abc"
                                                  << "a*" << false;
    QTest::newRow("folder part") << "/home/a/CMakeLists.txt"
                                 << "*/CMakeLists.txt" << true;
    QTest::newRow("question mark one character") << "/x/a.c"
                                                 << "*/?.c" << true;
    // '?' takes exactly one character, so it cannot match the empty name before ".c".
    QTest::newRow("question mark not none") << "/x/.c"
                                            << "*/?.c" << false;
    QTest::newRow("star alone") << "/x"
                                << "*" << true;
    QTest::newRow("star empty run") << "/x.doc"
                                    << "*.doc*" << true;
    QTest::newRow("text left over") << "/x.docx"
                                    << "*.doc" << false;
    QTest::newRow("star needs a dot") << "/x/README"
                                      << "*.*" << false;
    // The star first stops at ".tar" and must try again further on to reach ".gz".
    QTest::newRow("backtracks") << "/a.tar.gz"
                                << "*.gz" << true;
}

void TestFileTypeFilter::wildcardMatchesFullPaths()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(WildcardMatch(text, pattern), matches);
    // The first pattern never matches these paths, so MatchesAnyPattern must give the same answer
    // as WildcardMatch with the row's pattern.
    QCOMPARE(MatchesAnyPattern(text, {QStringLiteral("*.none"), pattern}), matches);
}

void TestFileTypeFilter::galleryStateGivesPatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<int>("index");

    // Text equal to a title, with that entry selected, gives its patterns with "*.jpg" before
    // "*.png", though they were added the other way. Typed text split at ";" with spaces dropped
    // gives index 0, and so does empty text, which gives no patterns.
    QTest::newRow("entry") << "Pictures" << 1 << QStringList{"*.jpg", "*.png"} << 1;
    QTest::newRow("typed") << "*.c; *.h" << -1 << QStringList{"*.c", "*.h"} << 0;
    QTest::newRow("cleared") << "" << 1 << QStringList{} << 0;
}

void TestFileTypeFilter::galleryStateGivesPatterns()
{
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QStringList, patterns);
    QFETCH(int, index);
    QList<TFilterOpt> filters{TFilterOpt("all", "All", ""), TFilterOpt("pics", "Pictures", "")};
    filters[0].AddItem("*.*");
    filters[1].AddItem("*.png");
    filters[1].AddItem("*.jpg");
    const TFilterChoice choice = ChooseFileTypeFilter(filters, text, selected);
    QCOMPARE(choice.Patterns, patterns);
    QCOMPARE(choice.Index, index);
}

void TestFileTypeFilter::searchNarrowsShownGroups_data()
{
    // Groups separated by "|", their full paths by ",".
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("shown");
    const QString three = "/Photos/a.JPG,/backup/a.jpg|/docs/b.txt,/old/b.txt|/x/Photo-c.png,/y/c";
    QTest::newRow("no text, no filter") << three << QStringList{} << "" << QList<int>{0, 1, 2};
    QTest::newRow("any member, case ignored")
        << three << QStringList{} << "photo" << QList<int>{0, 2};
    QTest::newRow("a later member matches") << three << QStringList{} << "OLD/" << QList<int>{1};
    QTest::newRow("folder part of the path")
        << three << QStringList{} << "/backup" << QList<int>{0};
    QTest::newRow("nothing matches") << three << QStringList{} << "zzz" << QList<int>{};
    QTest::newRow("wildcards are plain text") << three << QStringList{} << "*.txt" << QList<int>{};
    // Patterns look only at each group's first file, so groups 0 and 2 pass; letter case counts,
    // which is why "*.JPG" matches /Photos/a.JPG. "/y/" then appears only in group 2's second
    // member.
    QTest::newRow("both: filter on the first file, text on any")
        << three << QStringList{"*.png", "*.JPG"} << "/y/" << QList<int>{2};
    QTest::newRow("filter alone") << three << QStringList{"*.txt"} << "" << QList<int>{1};
    QTest::newRow("filter passes, text does not")
        << three << QStringList{"*.txt"} << "photo" << QList<int>{};
    // "*.*" passes every first file here because each has a dot, and "b." then keeps only group 1.
    QTest::newRow("every file pattern") << three << QStringList{"*.*"} << "b." << QList<int>{1};
    QTest::newRow("non-ASCII, case ignored")
        << "/Fotos/Überblick.pdf,/a/x|/b/y,/c/y" << QStringList{} << "überBLICK" << QList<int>{0};
}

void TestFileTypeFilter::searchNarrowsShownGroups()
{
    QFETCH(QString, groups);
    QFETCH(QStringList, patterns);
    QFETCH(QString, text);
    QFETCH(QList<int>, shown);
    TFileRecordStore store;
    TDuplicateResult result;
    for (const QString& group : groups.split('|')) {
        TDuplicateGroup files;
        for (const QString& path : group.split(','))
            files.append(store.NewFileFromPath(path));
        result.append(files);
    }
    QCOMPARE(ShownGroups(result, patterns, text), shown);
    // A stopped search hands back what it has, never a group that does not match.
    QVERIFY(ShownGroups(result, patterns, text, [] { return true; }).isEmpty());
}

QTEST_GUILESS_MAIN(TestFileTypeFilter)
#include "tst_filetypefilter.moc"
