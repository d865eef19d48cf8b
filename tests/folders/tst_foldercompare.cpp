// Folders compared by what they hold, over real trees searched by whole content.
#include "FixtureTree.h"
#include "folders/FolderComparison.h"
#include "search/SearchHolper.h"
#include "SearchRun.h"

namespace {

// "a/x=1;a/e=;a/d/;b/y=2#100;b/l@a/x;b/s~a/x": a file of 64 pattern bytes by seed (a "!"
// after the seed changes its last byte, "#n" makes it n bytes), an empty file, an empty
// folder, a hard link and a symbolic link to another entry.
void BuildTree(const TFixtureTree& tree, const QString& layout)
{
    // Items are told apart in this order: a trailing slash, then @, then ~, and otherwise a file.
    // A name holding several of these marks takes the first branch that matches.
    for (const QString& item : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (item.endsWith(QLatin1Char('/'))) {
            tree.MakeFolder(item);
        } else if (item.contains(QLatin1Char('@'))) {
            // After @ comes the existing file and before it the new name, so b/l@a/x gives b/l as
            // a second name for a/x.
            tree.HardLink(item.section(QLatin1Char('@'), 1), item.section(QLatin1Char('@'), 0, 0));
        } else if (item.contains(QLatin1Char('~'))) {
            // The symbolic link points at the absolute path of its target inside the tree.
            tree.SymLink(tree.Path(item.section(QLatin1Char('~'), 1)),
                         item.section(QLatin1Char('~'), 0, 0));
        } else {
            QString seed = item.section(QLatin1Char('='), 1);
            if (seed.isEmpty()) {
                // Nothing after = makes an empty file and skips the byte pattern.
                tree.Write(item.section(QLatin1Char('='), 0, 0), QByteArray());
                continue;
            }
            const bool changed = seed.endsWith(QLatin1Char('!'));
            seed.remove(QLatin1Char('!'));
            // The ! is removed before the size is read. For example, 7#99 gives 99 bytes from seed
            // 7, and 2! gives 64 bytes from seed 2 with the last byte changed.
            const int size = seed.contains(QLatin1Char('#')) ? seed.section('#', 1).toInt() : 64;
            QByteArray bytes = PatternBytes(size, seed.section('#', 0, 0).toInt());
            if (changed)
                bytes[size - 1] = static_cast<char>(bytes[size - 1] ^ 1);
            tree.Write(item.section(QLatin1Char('='), 0, 0), bytes);
        }
    }
}

// The search runs in the dtMd5 whole-content mode, and its result is what CompareFolders works on.
// The exclusions go to Search, not to the comparison.
TFolderComparison CompareTree(TSearchHolper& holper, const TFixtureTree& tree,
                              const QStringList& exclude = {},
                              const QStringList& excludeFolders = {})
{
    holper.SetKeepListedFiles(true);
    Search(holper, tree, dtMd5, 1, -1, {}, exclude, excludeFolders);
    return CompareFolders(*holper.SearchResult());
}

QString Relative(const TFixtureTree& tree, const TComparedFolder& folder)
{
    // Folder paths end in a slash, which is dropped. The root becomes a dot and any other folder
    // its path below the root, so root/one/s/ gives one/s.
    const QString path = folder.Path.chopped(1);
    return path == tree.Root() ? QStringLiteral(".") : path.mid(tree.Root().size() + 1);
}

// "a,b:64|..." (members, then the bytes removing all but one frees).
QString DescribeEqual(const TFixtureTree& tree, const TFolderComparison& comparison)
{
    QStringList groups;
    for (const TEqualFolders& group : comparison.Equal) {
        QStringList members;
        for (const TComparedFolder& folder : group.Folders)
            members.append(Relative(tree, folder));
        // Members and groups are both sorted, so the text does not depend on the order in which
        // CompareFolders returns them.
        members.sort();
        groups.append(members.join(QLatin1Char(',')) + QLatin1Char(':') +
                      QString::number(group.ReclaimableBytes));
    }
    groups.sort();
    return groups.join(QLatin1Char('|'));
}

// "inner<outer|...".
QString DescribeContained(const TFixtureTree& tree, const TFolderComparison& comparison)
{
    QStringList pairs;
    for (const TContainedFolder& pair : comparison.Contained)
        pairs.append(Relative(tree, pair.Inner) + QLatin1Char('<') + Relative(tree, pair.Outer));
    // Sorted for the same reason as the equal groups.
    pairs.sort();
    return pairs.join(QLatin1Char('|'));
}

// Looks in the equal groups first, then at both sides of each contained pair, and returns the
// first match or nullptr. The pointer points into comparison and is valid only while comparison
// lives.
const TComparedFolder* FindFolder(const TFixtureTree& tree, const TFolderComparison& comparison,
                                  const QString& relative)
{
    for (const TEqualFolders& group : comparison.Equal) {
        for (const TComparedFolder& folder : group.Folders) {
            if (Relative(tree, folder) == relative)
                return &folder;
        }
    }
    for (const TContainedFolder& pair : comparison.Contained) {
        if (Relative(tree, pair.Inner) == relative)
            return &pair.Inner;
        if (Relative(tree, pair.Outer) == relative)
            return &pair.Outer;
    }
    return nullptr;
}

} // namespace

class TestFolderCompare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalAndContained_data();
    void equalAndContained();
    void countsAndSizes_data();
    void countsAndSizes();
    void shareOfTheOuterFolder();
    void commonFilesPairAFewFolders();
    void leftOutFilesKeepFoldersApart();
    void otherModesCompareNothing();
};

void TestFolderCompare::equalAndContained_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("equal");
    QTest::addColumn<QString>("contained");
    // Two 64-byte files make 128 freed by removing one copy. one/s and two/s are also equal, but
    // only the higher pair is listed.
    QTest::newRow("renamed roots, equal below listed once")
        << "one/x=1;one/s/y=2;one/s/e=;two/x=1;two/s/y=2;two/s/e="
        << "one,two:128"
        << "";
    // y=2! differs from y=2 in its last byte only, and that keeps the folders apart both ways.
    QTest::newRow("one byte apart") << "one/x=1;one/y=2;two/x=1;two/y=2!"
                                    << ""
                                    << "";
    // An empty file still counts: two lacks it, so two lies inside one.
    QTest::newRow("one empty file more") << "one/x=1;one/e=;two/x=1"
                                         << ""
                                         << "two<one";
    // An empty folder on its own is enough to keep the two folders from being equal.
    QTest::newRow("one empty folder more") << "one/x=1;one/d/;two/x=1"
                                           << ""
                                           << "one<two";
    QTest::newRow("renamed subset") << "small/a=1;small/b=2;big/c=1;big/d=2;big/e=3"
                                    << ""
                                    << "small<big";
    // p, q and r each hold a copy of a, 128 bytes, so keeping one of three frees 2 * 128 = 256. p
    // and q are equal as wholes and free 128. r also holds z, so it matches neither as a whole.
    QTest::newRow("nested equal, a third differs above")
        << "p/a/x=1;p/a/y=2;q/a/x=1;q/a/y=2;r/a/x=1;r/a/y=2;r/z=3"
        << "p,q:128|p/a,q/a,r/a:256"
        << "";
    // in/s matches out/t/s at 64 bytes. in is inside out/t, and out/t is named rather than out.
    QTest::newRow("subset listed at its highest level")
        << "in/s/x=1;in/y=2;out/t/s/x=1;out/t/y=2;out/t/z=3"
        << "in/s,out/t/s:64"
        << "in<out/t";
    // two/y is another name for one/y, so the folders are equal, but only x's 64 bytes are freed
    // by removing a copy.
    QTest::newRow("hard link is the same content, frees nothing")
        << "one/x=1;one/y=2;two/x=1;two/y@one/y"
        << "one,two:64"
        << "";
    // three/y is a link and counts as no content, so three holds only x and lies inside both one
    // and two.
    QTest::newRow("symbolic link is not content")
        << "one/x=1;one/y=2;two/x=1;two/y=2;three/x=1;three/y~one/y"
        << "one,two:128"
        << "three<one|three<two";
    // u is 99 bytes, a size no other file has, and it still counts as content that two lacks.
    QTest::newRow("file of a size no other has") << "one/x=1;one/u=7#99;two/x=1"
                                                 << ""
                                                 << "two<one";
}

void TestFolderCompare::equalAndContained()
{
    QFETCH(QString, layout);
    QFETCH(QString, equal);
    QFETCH(QString, contained);
    TFixtureTree tree;
    BuildTree(tree, layout);
    TSearchHolper holper;
    const TFolderComparison comparison = CompareTree(holper, tree);
    QCOMPARE(DescribeEqual(tree, comparison), equal);
    QCOMPARE(DescribeContained(tree, comparison), contained);
}

void TestFolderCompare::countsAndSizes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("freed");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("folders");
    // Two names of one file in a folder: its bytes once, and nothing freed by removing it.
    QTest::newRow("hard links inside")
        << "one/x=1;one/x2@one/x;one/d/;two/x=1;two/x2=1;two/d/"
        << "one" << qint64(64) << qint64(0) << qint64(2) << qint64(1);
    // Links count as neither files nor folders: l and m leave one with one file and no folder, and
    // all of its 64 bytes are freed.
    QTest::newRow("symbolic links left out")
        << "one/x=1;one/l~one/x;one/m~two;two/x=1"
        << "one" << qint64(64) << qint64(64) << qint64(1) << qint64(0);
    // Sizes 77 and 78 match no other file, yet they are counted: 64 + 77 + 78 = 219 bytes in 3
    // files and 1 folder.
    QTest::newRow("files of unique size counted")
        << "big/a=1;big/u=5#77;big/s/v=6#78;small/a=1"
        << "big" << qint64(64 + 77 + 78) << qint64(64 + 77 + 78) << qint64(3) << qint64(1);
}

void TestFolderCompare::countsAndSizes()
{
    QFETCH(QString, layout);
    QFETCH(QString, folder);
    TFixtureTree tree;
    BuildTree(tree, layout);
    TSearchHolper holper;
    const TFolderComparison comparison = CompareTree(holper, tree);
    const TComparedFolder* shown = FindFolder(tree, comparison, folder);
    QVERIFY(shown);
    QTEST(shown->Size, "size");
    QTEST(shown->Freed, "freed");
    QTEST(shown->Files, "files");
    QTEST(shown->Folders, "folders");
}

// Copies inside the inner folder may outweigh the outer one; it still makes up all of it.
void TestFolderCompare::shareOfTheOuterFolder()
{
    TFixtureTree tree;
    BuildTree(tree, "in/a=1;in/b=2;out/a=1;out/b=2;out/c=3#192;twice/a=1;twice/b=1;big/c=1;"
                    "big/d=5#8");
    TSearchHolper holper;
    const TFolderComparison comparison = CompareTree(holper, tree);
    QCOMPARE(DescribeContained(tree, comparison), QString("in<out|twice<big|twice<in|twice<out"));
    // out holds 64 + 64 + 192 = 320 bytes and in holds 128, so in makes up 0.4 of out. twice also
    // holds 128 and gets 0.4 against out. Against in and against big, whose 72 bytes it outweighs,
    // the share is 1.0.
    for (const TContainedFolder& pair : comparison.Contained)
        QCOMPARE(pair.Share, Relative(tree, pair.Outer) == "out" ? 0.4 : 1.0);
}

// Forty folders holding one file under forty names: each is named inside a few others, not
// inside all of them.
void TestFolderCompare::commonFilesPairAFewFolders()
{
    TFixtureTree tree;
    QStringList layout;
    // Padding to two digits gives d00/n00=1 through d39/n39=1, with every file made from seed 1.
    for (int i = 0; i < 40; ++i)
        layout.append(QString("d%1/n%1=1").arg(i, 2, 10, QChar('0')));
    BuildTree(tree, layout.join(';'));
    TSearchHolper holper;
    const TFolderComparison comparison = CompareTree(holper, tree);
    QVERIFY(!comparison.Contained.isEmpty());
    QHash<QString, int> outers;
    for (const TContainedFolder& pair : comparison.Contained)
        ++outers[pair.Inner.Path];
    for (const int count : outers)
        QVERIFY(count <= 16);
}

// A file or folder the search left out might differ: folders holding one are equal to none.
void TestFolderCompare::leftOutFilesKeepFoldersApart()
{
    TFixtureTree tree;
    // skip.tmp has seed 5, so when it is counted, one and two each hold 3 * 64 = 192 bytes.
    BuildTree(tree, "one/x=1;one/skip.tmp=5;one/out/y=6;two/x=1;two/skip.tmp=5;two/out/y=6");
    TSearchHolper holper;
    const TFolderComparison whole = CompareTree(holper, tree);
    QCOMPARE(DescribeEqual(tree, whole), QString("one,two:192"));
    // With *.tmp left out, one and two might differ in it, so only their out folders stay equal.
    const TFolderComparison names = CompareTree(holper, tree, {"*.tmp"});
    QCOMPARE(DescribeEqual(tree, names), QString("one/out,two/out:64"));
    QCOMPARE(DescribeContained(tree, names), QString());
    const TFolderComparison folders =
        CompareTree(holper, tree, {}, {tree.Path("one/out"), tree.Path("two/out")});
    QCOMPARE(DescribeEqual(tree, folders), QString());
    QCOMPARE(DescribeContained(tree, folders), QString());
}

void TestFolderCompare::otherModesCompareNothing()
{
    TFixtureTree tree;
    BuildTree(tree, "one/x=1;two/x=1");
    TSearchHolper holper;
    holper.SetKeepListedFiles(true);
    // dtMd5Part replaces the whole-content mode, and even identical folders then yield no group
    // and no pair.
    Search(holper, tree, dtMd5Part, 1, -1);
    const TFolderComparison comparison = CompareFolders(*holper.SearchResult());
    QVERIFY(comparison.Equal.isEmpty());
    QVERIFY(comparison.Contained.isEmpty());
}

QTEST_GUILESS_MAIN(TestFolderCompare)
#include "tst_foldercompare.moc"
