// The rows of a result and the rules that tick all copies but one per group.
#include "review/ResultRows.h"
#include "review/SelectionRules.h"
#include "search/FileRecordStore.h"

#include <QtTest>

namespace {

// One hour in nanoseconds (3600 s times 10^9 ns), because the record times CreateNs and LastNs are
// in nanoseconds; the hour counts in the test strings are multiplied by it.
constexpr qint64 kHour = 3600LL * 1000000000LL;

// Groups separated by "|", times in hours after a fixed day, separated by ","; a time ending
// in "p" puts its file in /keep instead of /data.
TDuplicateResult MakeResult(TFileRecordStore& store, const QString& times, bool creation)
{
    TDuplicateResult result;
    // n counts across every group, so file names run f0, f1, … over the whole result and not per
    // group; "1,2|3" gives f0 and f1 in group 0 and f2 in group 1, and the expected names in
    // removedFilesTakeLoneGroups rely on this.
    int n = 0;
    for (const QString& group : times.split('|')) {
        TDuplicateGroup files;
        for (QString hours : group.split(',')) {
            const bool kept = hours.endsWith('p');
            // The "p" is stripped before toLongLong, because the number conversion of "12p" would
            // fail and give 0.
            hours.remove('p');
            const PDuplicateFile file = store.NewFileFromPath(
                QStringLiteral("/%1/f%2")
                    .arg(kept ? QStringLiteral("keep") : QStringLiteral("data"))
                    .arg(n++));
            // Each time is a fixed base plus whole hours, so "12" becomes the base plus 12 * kHour
            // and every file shares the same day.
            const qint64 at = 1700000000LL * 1000000000LL + hours.toLongLong() * kHour;
            // Only the time the rule under test reads is set; the other field stays 0, so creation
            // data carries no modification time and the reverse.
            file->CreateNs = creation ? at : 0;
            file->LastNs = creation ? 0 : at;
            files.append(file);
        }
        result.append(files);
    }
    return result;
}

QString Ticks(const TResultRows& rows)
{
    // Writes 'x' for a ticked row and '_' for an unticked one, and puts '|' wherever the group
    // number differs from the row before. Rows of groups 0, 0, 1 with only the second ticked give
    // "_x|_", the same format as the data strings. This works only while each group's rows are
    // next to each other.
    QString text;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        if (i > 0 && rows.Row(i)->Group != rows.Row(i - 1)->Group)
            text += '|';
        text += rows.Row(i)->Checked ? 'x' : '_';
    }
    return text;
}

// Groups separated by "|", full paths by ","; rows ticked by hand where `ticks` says "x".
void FillPaths(TFileRecordStore& store, TResultRows& rows, const QString& paths,
               const QString& ticks)
{
    // No times are set here; only the paths matter to the folder and protection rules that use
    // these rows.
    TDuplicateResult result;
    for (const QString& group : paths.split('|')) {
        TDuplicateGroup files;
        for (const QString& path : group.split(','))
            files.append(store.NewFileFromPath(path));
        result.append(files);
    }
    rows.FillResultList(result, false);
    // Dropping the "|" lines up the i-th mark with the i-th row, so `ticks` must hold exactly one
    // mark per file.
    const QString marks = QString(ticks).remove('|');
    // The hand ticks are set only after FillResultList, because filling builds the rows anew.
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = marks.at(qsizetype(i)) == 'x';
}

// Groups separated by "|", pictures by ","; each "WIDTHxHEIGHT:BYTES:HOURS", the hours those
// of the last change.
TDuplicateResult MakePictures(TFileRecordStore& store, const QString& pictures)
{
    TDuplicateResult result;
    int n = 0;
    for (const QString& group : pictures.split('|')) {
        TDuplicateGroup files;
        for (const QString& picture : group.split(',')) {
            // "200x100:100:9" splits into width 200 and height 100, a FileSize of 100 bytes and a
            // LastNs of the base plus 9 hours.
            const QStringList parts = picture.split(':');
            const QStringList size = parts.at(0).split('x');
            const PDuplicateFile file =
                store.NewFileFromPath(QStringLiteral("/photos/p%1.jpg").arg(n++));
            // Every picture gets the same first argument; only width and height differ, so "0x0"
            // gives a picture with no pixels.
            file->SetPicture(0x0123456789abcdefULL, size.at(0).toUInt(), size.at(1).toUInt());
            file->FileSize = parts.at(1).toLongLong();
            file->LastNs = 1700000000LL * 1000000000LL + parts.at(2).toLongLong() * kHour;
            files.append(file);
        }
        result.append(files);
    }
    return result;
}

} // namespace

// Each slot ending in _data fills the QtTest table that the slot of the same name without the
// suffix then runs once per row.
class TestSelectionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void protectedFilesStay_data();
    void protectedFilesStay();
    void rowsAndCheckedSet();
    void emptyListStaysAsItIs();
    void removedFilesTakeLoneGroups_data();
    void removedFilesTakeLoneGroups();
    void keepThisOne_data();
    void keepThisOne();
    void keepAllInFolder_data();
    void keepAllInFolder();
    void bestPicture_data();
    void bestPicture();
};

void TestSelectionRules::rules_data()
{
    // Rules 1, 2, 4 and 5 are newest and oldest by creation and by last change, as the row names
    // say, and rule 3 keeps the first row. In each group one row stays unticked and all others are
    // ticked.
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("creation");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("ticks");
    // The newest time 12 occurs twice; the first of the two (row 1) stays and the other is ticked,
    // giving "x_x".
    QTest::newRow("newest created: first of the latest") << "10,12,12" << true << 1 << "x_x";
    QTest::newRow("oldest created") << "10,12,12" << true << 2 << "_xx";
    // When all times are equal, both newest and oldest keep the first row.
    QTest::newRow("newest modified, all equal") << "7,7,7" << false << 4 << "_xx";
    QTest::newRow("oldest modified, all equal") << "7,7,7" << false << 5 << "_xx";
    QTest::newRow("oldest modified") << "9,3,5" << false << 5 << "x_x";
    QTest::newRow("two groups") << "1,2|5,3" << false << 4 << "x_|_x";
    // Rule 3 ignores the times: "1,9|9,1" keeps the first row of each group whatever its time.
    QTest::newRow("other rule: first row") << "1,9|9,1" << true << 3 << "_x|_x";
    // A group of one file is never ticked, so "4" stays "_".
    QTest::newRow("group of one keeps it") << "4|1,2" << true << 1 << "_|x_";
}

void TestSelectionRules::rules()
{
    QFETCH(QString, times);
    QFETCH(bool, creation);
    QFETCH(int, rule);
    QFETCH(QString, ticks);
    TFileRecordStore store;
    TResultRows rows;
    rows.FillResultList(MakeResult(store, times, creation), false);
    // Ticks made by hand are overwritten.
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = i % 2 == 0;
    // The return value is true exactly when some row is left ticked.
    const bool anyTicked = ApplySelectionRule(rows, rule);
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
    // ClearAllChecks must untick every row, whatever the rule ticked.
    ClearAllChecks(rows);
    QVERIFY(!Ticks(rows).contains('x'));
}

void TestSelectionRules::protectedFilesStay_data()
{
    // Files in /keep are protected; the second group of the first rows has none.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("newest created") << 1 << "10,12p,14|10,12,14"
                                    << "x_x|xx_";
    QTest::newRow("oldest created") << 2 << "10,12p,14|10,12,14"
                                    << "x_x|_xx";
    QTest::newRow("newest modified") << 4 << "10,12p,14|10,12,14"
                                     << "x_x|xx_";
    QTest::newRow("oldest modified") << 5 << "10,12p,14|10,12,14"
                                     << "x_x|_xx";
    // Several protected files all stay unticked; only the unprotected 9 is ticked.
    QTest::newRow("two protected files") << 1 << "5p,9,7p"
                                         << "_x_";
    QTest::newRow("rule and protection agree") << 5 << "3p,8,9"
                                               << "_xx";
    // With every file protected, nothing is ticked, and the return value is false.
    QTest::newRow("every file protected") << 4 << "1p,2p|3p"
                                          << "__|_";
}

void TestSelectionRules::protectedFilesStay()
{
    QFETCH(int, rule);
    QFETCH(QString, times);
    QFETCH(QString, ticks);
    TFileRecordStore store;
    TResultRows rows;
    // Rules numbered no higher than krOldestCreated get creation times, and the rest get
    // modification times.
    rows.FillResultList(MakeResult(store, times, rule <= krOldestCreated), false);
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = true; // ticked by hand before
    // The protected prefix is given as "/srv/../keep/" while the files lie in /keep, so the
    // expected ticks need the rule to match the prefix with ".." resolved.
    const bool anyTicked = ApplySelectionRule(rows, rule, {"/srv/../keep/"});
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
}

void TestSelectionRules::rowsAndCheckedSet()
{
    TFileRecordStore store;
    // The files are f0 to f6: f0 and f1 in group 0, f2 to f4 in group 1, f5 and f6 in group 2.
    TDuplicateResult result = MakeResult(store, "1,2|3,4,5|6,7", true);
    TResultRows rows;
    // Only the groups the patterns take are numbered, without gaps.
    const int added = rows.FillResultList(
        result, true, [](const QString& path) { return !path.endsWith("/f2"); });
    QCOMPARE(added, 4);
    QCOMPARE(rows.FCount, 2);
    QCOMPARE(rows.Row(2)->Group, 1);
    QCOMPARE(rows.RowCount(), size_t(4));
    // Filling again with no filter rebuilds all seven rows and replaces the four from before.
    rows.FillResultList(result, false);
    QList<int> groups;
    for (size_t i = 0; i < rows.RowCount(); ++i)
        groups.append(rows.Row(i)->Group);
    QCOMPARE(groups, QList<int>({0, 0, 1, 1, 1, 2, 2}));

    // The same file name in two ticked rows maps to the later row.
    QCOMPARE(rows.Row(6)->FileData, result[2][1]);
    // Row 6 now carries a new record with row 0's name /data/f0.
    rows.Row(6)->FileData = store.NewFileFromPath(result[0][0]->FileName());
    rows.Row(0)->Checked = true;
    rows.Row(6)->Checked = true;
    rows.Row(3)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    // Three rows are ticked, but rows 0 and 6 share a name, so there are two entries: /data/f0 and
    // /data/f3.
    QCOMPARE(checked.size(), 2);
    QCOMPARE(checked.value("/data/f0"), rows.Row(6));
    rows.Row(3)->deleted = true;
    // Only the row flagged deleted goes, so 7 rows become 6, and old row 4 moves up to index 3.
    rows.RemoveDeletedRows();
    QCOMPARE(rows.RowCount(), size_t(6));
    QCOMPARE(rows.Row(3)->Group, 1); // no renumbering
}

void TestSelectionRules::emptyListStaysAsItIs()
{
    TResultRows rows;
    // On an empty list the rule ticks nothing and returns false, and it adds no rows.
    QVERIFY(!ApplySelectionRule(rows, 1));
    QCOMPARE(rows.RowCount(), size_t(0));
}

void TestSelectionRules::removedFilesTakeLoneGroups_data()
{
    // Groups as in MakeResult; "x" marks a row whose file was removed. What is left: each
    // row's file and group number.
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("left");
    QTest::newRow("nothing removed") << "1,1|1,1"
                                     << "__|__"
                                     << "f0/0 f1/0 f2/1 f3/1";
    QTest::newRow("two copies stay") << "1,1,1|1,1"
                                     << "x__|__"
                                     << "f1/0 f2/0 f3/1 f4/1";
    QTest::newRow("one copy left: the group goes, the next moves up") << "1,1|1,1|1,1"
                                                                      << "x_|__|_x"
                                                                      << "f2/0 f3/0";
    QTest::newRow("a group that was alone before stays") << "1|1,1"
                                                         << "_|_x"
                                                         << "f0/0";
}

void TestSelectionRules::removedFilesTakeLoneGroups()
{
    QFETCH(QString, times);
    QFETCH(QString, removed);
    QFETCH(QString, left);
    TFileRecordStore store;
    TResultRows rows;
    const TDuplicateResult result = MakeResult(store, times, false);
    rows.FillResultList(result, false);
    const QString marks = QString(removed).remove('|');
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->deleted = marks.at(qsizetype(i)) == 'x';
    rows.RemoveDeletedFiles();
    QStringList rest;
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rest << QString("%1/%2").arg(rows.Row(i)->FileData->BaseName()).arg(rows.Row(i)->Group);
    QCOMPARE(rest.join(' '), left);
    // FCount is the last row's group plus one, or 0 with no rows, so it stays in step with the
    // renumbering.
    QCOMPARE(rows.FCount, rows.RowCount() ? rows.Row(rows.RowCount() - 1)->Group + 1 : 0);

    // Listing the result anew, as a filter or a search does, leaves the removed files out.
    rows.ClearResultList();
    // FCount is zeroed before the groups are added one at a time, because the expected group
    // numbers start at 0.
    rows.FCount = 0;
    for (const TDuplicateGroup& group : result)
        rows.AddResultGroup(group, false);
    rest.clear();
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rest << QString("%1/%2").arg(rows.Row(i)->FileData->BaseName()).arg(rows.Row(i)->Group);
    QCOMPARE(rest.join(' '), left);
    // A new result forgets them.
    rows.FillResultList(result, false);
    // After FillResultList the row count equals the number of marks, which means every file of the
    // result is back.
    QCOMPARE(qsizetype(rows.RowCount()), QString(removed).remove('|').size());
}

void TestSelectionRules::keepThisOne_data()
{
    // Files under /keep are protected.
    QTest::addColumn<QString>("paths");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("ticks");
    // Group 0 fills rows 0 to 2 and group 1 fills rows 3 and 4.
    const QString two = "/a/1,/b/1,/c/1|/a/2,/b/2";
    QTest::newRow("first row") << two << "___|__" << 0 << "_xx|__";
    QTest::newRow("middle row, earlier ticks turn") << two << "x_x|x_" << 1 << "x_x|x_";
    // Row 4 is /b/2, so in group 1 only /a/2 gets ticked, and group 0 keeps "xx_".
    QTest::newRow("last row of the last group") << two << "xx_|__" << 4 << "xx_|x_";
    QTest::newRow("other groups keep their ticks") << two << "xxx|_x" << 2 << "xx_|_x";
    QTest::newRow("protected never ticked") << "/a/1,/keep/1,/c/1"
                                            << "___" << 0 << "__x";
    // Keeping the protected row still ticks the unprotected /b/1 and clears the hand tick on the
    // kept row.
    QTest::newRow("the kept one protected") << "/keep/1,/b/1"
                                            << "x_" << 0 << "_x";
    // Row 9 lies past the five rows; the return value is still true because the earlier tick
    // remains.
    QTest::newRow("past the list: nothing changes") << two << "x__|__" << 9 << "x__|__";
}

void TestSelectionRules::keepThisOne()
{
    QFETCH(QString, paths);
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, ticks);
    TFileRecordStore store;
    TResultRows rows;
    FillPaths(store, rows, paths, before);
    const bool anyTicked = KeepThisOne(rows, size_t(row), {"/keep"});
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
}

void TestSelectionRules::keepAllInFolder_data()
{
    // Files under /keep are protected.
    QTest::addColumn<QString>("paths");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("the folder's files stay, the others go") << "/a/1,/b/1,/a/2|/b/3,/a/3"
                                                            << "___|__"
                                                            << "/a"
                                                            << "_x_|x_";
    QTest::newRow("hand ticks in the folder undone") << "/a/1,/b/1|/b/2,/a/2"
                                                     << "xx|xx"
                                                     << "/a"
                                                     << "_x|x_";
    QTest::newRow("a group wholly in the folder keeps all") << "/a/1,/a/2|/a/3,/b/3"
                                                            << "xx|__"
                                                            << "/a"
                                                            << "__|_x";
    QTest::newRow("a group without it keeps its ticks") << "/b/1,/c/1|/a/2,/b/2"
                                                        << "x_|__"
                                                        << "/a"
                                                        << "x_|_x";
    // /a/sub/1 is not directly in /a, so it is ticked beside /a/1. The second group has no file
    // directly in /a and is left as it was.
    QTest::newRow("subfolders are other folders") << "/a/sub/1,/a/1|/a/sub/2,/b/2"
                                                  << "__|__"
                                                  << "/a"
                                                  << "x_|__";
    // /ab/1 merely starts with "/a" and is treated as outside the folder.
    QTest::newRow("a prefix of a name is not the folder") << "/ab/1,/a/1"
                                                          << "__"
                                                          << "/a"
                                                          << "x_";
    // The hand tick on the protected /keep/1 is taken away as well, and only /b/1 ends ticked.
    QTest::newRow("protected never ticked") << "/a/1,/keep/1,/b/1"
                                            << "_x_"
                                            << "/a"
                                            << "__x";
    QTest::newRow("folder given with a trailing slash") << "/a/1,/b/1"
                                                        << "__"
                                                        << "/a/"
                                                        << "_x";
    // With the root folder, /1 counts as directly inside it, and /b/1 does not.
    QTest::newRow("root folder") << "/1,/b/1"
                                 << "__"
                                 << "/"
                                 << "_x";
}

void TestSelectionRules::keepAllInFolder()
{
    QFETCH(QString, paths);
    QFETCH(QString, before);
    QFETCH(QString, folder);
    QFETCH(QString, ticks);
    TFileRecordStore store;
    TResultRows rows;
    FillPaths(store, rows, paths, before);
    const bool anyTicked = KeepAllInFolder(rows, folder, {"/keep"});
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
}

void TestSelectionRules::bestPicture_data()
{
    // The best picture has the most pixels (width times height). Ties go to the larger file and
    // then to the older last change. It stays unticked and the rest of its group is ticked.
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QString>("ticks");
    // 200x100 gives 20000 pixels, more than 15000 and 10000, so the middle picture stays although
    // it is the smallest and newest file.
    QTest::newRow("most pixels, though smaller and newer")
        << "100x100:500:1,200x100:100:9,150x100:900:3"
        << "x_x";
    QTest::newRow("same pixels: the larger file") << "100x100:500:1,100x100:900:2"
                                                  << "x_";
    QTest::newRow("same pixels and bytes: the oldest") << "100x100:500:5,100x100:500:2"
                                                       << "x_";
    // A 0x0 picture has no pixels, so 10x10 wins despite its 10 bytes.
    QTest::newRow("a picture that was not decoded loses") << "0x0:900:1,10x10:10:2"
                                                          << "x_";
    // 100x400 gives 40000 pixels against 30000, so the narrower picture wins.
    QTest::newRow("turned: pixels count, not the width") << "300x100:10:1,100x400:10:2"
                                                         << "x_";
    QTest::newRow("each group on its own") << "10x10:1:1,20x20:1:1|90x90:1:1,30x30:1:1"
                                           << "x_|_x";
}

void TestSelectionRules::bestPicture()
{
    QFETCH(QString, pictures);
    QFETCH(QString, ticks);
    TFileRecordStore store;
    TResultRows rows;
    rows.FillResultList(MakePictures(store, pictures), false);
    // Only the ticks are checked here; the return value is ignored.
    ApplySelectionRule(rows, krBestPicture);
    QCOMPARE(Ticks(rows), ticks);
}

QTEST_GUILESS_MAIN(TestSelectionRules)
#include "tst_selectionrules.moc"
