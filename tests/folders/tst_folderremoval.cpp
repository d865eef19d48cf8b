// Removing a folder from the folder view: its rows are what gets ticked, and the folder itself
// goes only once the deletion left nothing in it.
#include "FixtureTree.h"
#include "folders/EmptiedFolders.h"
#include "folders/FolderRows.h"
#include "review/ResultRows.h"
#include "search/SearchHolper.h"
#include "SearchRun.h"

namespace {

// Walks every folder entry and skips those with TwinOf set. Stored paths end in a slash, so one is
// added before comparing. The pointer points into the result's store and lasts only as long as
// that store does.
const TFolderEntry* FindEntry(const TSearchResult& result, const QString& path)
{
    const TFolderEntry* found = nullptr;
    result.Store.ForEachFolder([&](const TFolderEntry& entry) {
        if (!entry.TwinOf && entry.Path() == path + QLatin1Char('/'))
            found = &entry;
    });
    return found;
}

// Builds two identical trees, each with two files and an empty folder d, so one and two match.
// Listed files are kept in the result.
void Scan(TSearchHolper& holper, const TFixtureTree& tree)
{
    tree.Write("one/x", PatternBytes(64, 1));
    tree.Write("one/s/y", PatternBytes(64, 2));
    tree.MakeFolder("one/d");
    tree.Write("two/x", PatternBytes(64, 1));
    tree.Write("two/s/y", PatternBytes(64, 2));
    tree.MakeFolder("two/d");
    holper.SetKeepListedFiles(true);
    Search(holper, tree, dtMd5, 1, -1);
}

} // namespace

class TestFolderRemoval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickingAFolderTicksTheFilesBelowIt();
    void emptiedFolderGoes_data();
    void emptiedFolderGoes();
};

void TestFolderRemoval::tickingAFolderTicksTheFilesBelowIt()
{
    TFixtureTree tree;
    TSearchHolper holper;
    Scan(holper, tree);
    TResultRows rows;
    rows.FillResultList(*holper.DuplicateResult(), false);
    const TFolderEntry* one = FindEntry(*holper.SearchResult(), tree.Path("one"));
    QVERIFY(one);
    QStringList ticked;
    // RowsInFolder gives the rows of files anywhere below one, so one/s/y is included; sorting
    // keeps the check independent of row order.
    for (const int row : RowsInFolder(rows, *one))
        ticked.append(rows.Row(size_t(row))->FileData->FileName());
    ticked.sort();
    QCOMPARE(ticked, QStringList({tree.Path("one/s/y"), tree.Path("one/x")}));
}

void TestFolderRemoval::emptiedFolderGoes_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("removed");
    // Only the first row leaves one holding nothing but empty folders; each other row changes the
    // tree after the scan so that one must stay.
    QTest::newRow("emptied, with an empty folder") << "" << true;
    QTest::newRow("a file left below") << "file one/s/kept" << false;
    QTest::newRow("a folder made since the scan") << "folder one/s/new" << false;
    QTest::newRow("a folder swapped for a link") << "link one/s" << false;
    QTest::newRow("the folder made anew") << "anew one" << false;
}

void TestFolderRemoval::emptiedFolderGoes()
{
    QFETCH(QString, after);
    QFETCH(bool, removed);
    TFixtureTree tree;
    TSearchHolper holper;
    Scan(holper, tree);
    // What the deletion job leaves: the folder's files are gone.
    QVERIFY(QFile::remove(tree.Path("one/x")));
    QVERIFY(QFile::remove(tree.Path("one/s/y")));
    const QString what = after.section(' ', 0, 0);
    const QString where = after.section(' ', 1);
    // after reads as a kind and a path, such as file one/s/kept.
    if (what == "file") {
        tree.Write(where, "x");
    } else if (what == "folder") {
        tree.MakeFolder(where);
    } else if (what == "link") {
        QVERIFY(QDir(tree.Path(where)).removeRecursively());
        tree.MakeFolder("elsewhere");
        tree.SymLink(tree.Path("elsewhere"), where);
    } else if (what == "anew") {
        // Moved away rather than removed, so that the new folder cannot take its inode.
        QVERIFY(QDir().rename(tree.Path(where), tree.Path("moved")));
        tree.MakeFolder(where);
    }
    const TFolderEntry* one = FindEntry(*holper.SearchResult(), tree.Path("one"));
    QVERIFY(one);
    // The return value says whether one was removed, and the disk must agree with it.
    QCOMPARE(RemoveEmptiedFolder(*holper.SearchResult(), *one), removed);
    QCOMPARE(QFileInfo::exists(tree.Path("one")), !removed);
    // Nothing is removed from a folder that stays.
    if (!removed && what != "anew")
        QVERIFY(QFileInfo::exists(tree.Path("one/d")));
    // two matches one and must stay untouched in every case.
    QVERIFY(QFileInfo::exists(tree.Path("two/d")));
}

QTEST_GUILESS_MAIN(TestFolderRemoval)
#include "tst_folderremoval.moc"
