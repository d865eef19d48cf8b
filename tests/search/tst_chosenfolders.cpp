// Chosen folders against exclusions: the defaults give way to a folder the user chose, the
// user's own exclusions hold however a folder is reached, and a chosen folder left out is
// reported, never dropped in silence.
#include "config/AppConfig.h"
#include "FixtureTree.h"
#include "SearchRun.h"

#include <QProcess>

namespace {

// "reason:path" of everything the last search passed by, relative to the tree.
QStringList SkippedRoots(const TSearchHolper& holper, const TFixtureTree& tree)
{
    QStringList shown;
    for (const TSkippedPath& skipped : holper.Skipped()->List())
        shown.append(QStringLiteral("%1:%2")
                         .arg(int(skipped.Reason))
                         .arg(skipped.Path.mid(tree.Root().size() + 1)));
    return shown;
}

QString SortedGroups(const QList<QStringList>& groups)
{
    QStringList shown = Describe(groups, true).split(u'|', Qt::SkipEmptyParts);
    shown.sort();
    return shown.join(u'|');
}

} // namespace

class TestChosenFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chosenFoldersAndExclusions_data();
    void chosenFoldersAndExclusions();
    void exclusionHoldsThroughABindMount();
    void removedDefaultExclusionIsSearched();

private:
    QString Search(const QStringList& roots, const QStringList& own);

    TFixtureTree fTree;
    TSearchHolper fHolper;
};

void TestChosenFolders::initTestCase()
{
    // The configuration folder is among the default exclusions; here it lies in the tree.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fTree.Path("home/.config")));
    fTree.Write("home/x", "pair!");
    fTree.Write("home/y", "pair!");
    fTree.Write("home/.config/c1", "conf!!");
    fTree.Write("home/.config/c2", "conf!!");
    fTree.Write("home/docs/sub/d1", "docs!!!");
    fTree.Write("home/docs/sub/d2", "docs!!!");
    fTree.SymLink("home/docs", "home/docslink");
    QVERIFY(DefaultExcludedFolders().contains(fTree.Path("home/.config/")) ||
            DefaultExcludedFolders().contains(fTree.Path("home/.config")));
}

QString TestChosenFolders::Search(const QStringList& roots, const QStringList& own)
{
    QStringList paths;
    for (const QString& root : roots)
        paths.append(fTree.Path(root));
    // As the window hands them over: the defaults and the user's own in one list.
    QStringList excluded = DefaultExcludedFolders();
    for (const QString& folder : own)
        excluded.append(fTree.Path(folder));
    return SortedGroups(::Search(fHolper, fTree, dtMd5, 1, -1, {}, {}, excluded, paths));
}

void TestChosenFolders::chosenFoldersAndExclusions_data()
{
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QStringList>("skipped");

    const QString home = "home/x,home/y";
    const QString docs = "home/docs/sub/d1,home/docs/sub/d2";
    const QString conf = "home/.config/c1,home/.config/c2";
    const QString excluded = QString::number(skFolderExcluded) + u':';
    QTest::newRow("default exclusion below a chosen folder stays out")
        << QStringList{"home"} << QStringList{} << (docs + u'|' + home) << QStringList{};
    QTest::newRow("a chosen default exclusion is searched")
        << QStringList{"home/.config"} << QStringList{} << conf << QStringList{};
    QTest::newRow("chosen folder that the user excluded")
        << QStringList{"home/docs"} << QStringList{"home/docs"} << QString()
        << QStringList{excluded + "home/docs"};
    QTest::newRow("chosen folder inside one the user excluded")
        << QStringList{"home/docs/sub"} << QStringList{"home/docs"} << QString()
        << QStringList{excluded + "home/docs/sub"};
    QTest::newRow("chosen through a link into an excluded folder")
        << QStringList{"home/docslink"} << QStringList{"home/docs/"} << QString()
        << QStringList{excluded + "home/docslink"};
    QTest::newRow("exclusion named through a link")
        << QStringList{"home"} << QStringList{"home/docslink"} << home << QStringList{};
    QTest::newRow("one chosen folder left out, the other searched")
        << QStringList{"home/docs", "home/.config"} << QStringList{"home/docs"} << conf
        << QStringList{excluded + "home/docs"};
}

void TestChosenFolders::chosenFoldersAndExclusions()
{
    QFETCH(QStringList, roots);
    QFETCH(QStringList, own);
    QFETCH(QString, groups);
    QFETCH(QStringList, skipped);
    QCOMPARE(Search(roots, own), groups);
    QCOMPARE(SkippedRoots(fHolper, fTree), skipped);
    // The report names the excluded folder that kept the chosen one out.
    for (const TSkippedPath& entry : fHolper.Skipped()->List())
        QVERIFY(SkipReasonText(entry).contains(entry.Detail));
}

void TestChosenFolders::exclusionHoldsThroughABindMount()
{
    if (::geteuid() != 0)
        QSKIP("needs root to mount");
    const QString bound = fTree.MakeFolder("bound");
    if (QProcess::execute("mount", {"--bind", fTree.Path("home/docs"), bound}) != 0)
        QSKIP("cannot bind-mount here");
    // The bound copy of the excluded folder is the same folder: not entered, not chosen.
    const QString walked = Search({"bound", "home"}, {"home/docs"});
    const QStringList skipped = SkippedRoots(fHolper, fTree);
    const QString inside = Search({""}, {"home/docs"});
    QProcess::execute("umount", {bound});
    QCOMPARE(walked, QString("home/x,home/y"));
    QCOMPARE(skipped, QStringList{QString::number(skFolderExcluded) + ":bound"});
    QCOMPARE(inside, QString("home/x,home/y"));
}

void TestChosenFolders::removedDefaultExclusionIsSearched()
{
    // The window's list without the configuration folder, which the user removed.
    QStringList excluded = DefaultExcludedFolders();
    excluded.removeIf(
        [this](const QString& folder) { return folder.contains(fTree.Path("home")); });
    TSearchHolper holper;
    holper.SetExclusionListComplete(true);
    QCOMPARE(
        SortedGroups(::Search(holper, fTree, dtMd5, 1, -1, {}, {}, excluded, {fTree.Path("home")})),
        QString("home/.config/c1,home/.config/c2|home/docs/sub/d1,home/docs/sub/d2|"
                "home/x,home/y"));
}

QTEST_GUILESS_MAIN(TestChosenFolders)
#include "tst_chosenfolders.moc"
