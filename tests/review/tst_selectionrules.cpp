// The rows of a result and the rules that tick all copies but one per group.
#include "review/ResultRows.h"
#include "review/SelectionRules.h"
#include "search/FileRecordStore.h"

#include <QtTest>

namespace {

constexpr qint64 kHour = 3600LL * 1000000000LL;

// Groups separated by "|", times in hours after a fixed day, separated by ","; a time ending
// in "p" puts its file in /keep instead of /data.
TDuplicateResult MakeResult(TFileRecordStore& store, const QString& times, bool creation)
{
    TDuplicateResult result;
    int n = 0;
    for (const QString& group : times.split('|')) {
        TDuplicateGroup files;
        for (QString hours : group.split(',')) {
            const bool kept = hours.endsWith('p');
            hours.remove('p');
            const PDuplicateFile file = store.NewFileFromPath(
                QStringLiteral("/%1/f%2")
                    .arg(kept ? QStringLiteral("keep") : QStringLiteral("data"))
                    .arg(n++));
            const qint64 at = 1700000000LL * 1000000000LL + hours.toLongLong() * kHour;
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
    QString text;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        if (i > 0 && rows.Row(i)->Group != rows.Row(i - 1)->Group)
            text += '|';
        text += rows.Row(i)->Checked ? 'x' : '_';
    }
    return text;
}

} // namespace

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
};

void TestSelectionRules::rules_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("creation");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("newest created: first of the latest") << "10,12,12" << true << 1 << "x_x";
    QTest::newRow("oldest created") << "10,12,12" << true << 2 << "_xx";
    QTest::newRow("newest modified, all equal") << "7,7,7" << false << 4 << "_xx";
    QTest::newRow("oldest modified, all equal") << "7,7,7" << false << 5 << "_xx";
    QTest::newRow("oldest modified") << "9,3,5" << false << 5 << "x_x";
    QTest::newRow("two groups") << "1,2|5,3" << false << 4 << "x_|_x";
    QTest::newRow("other rule: first row") << "1,9|9,1" << true << 3 << "_x|_x";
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
    const bool anyTicked = ApplySelectionRule(rows, rule);
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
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
    QTest::newRow("two protected files") << 1 << "5p,9,7p"
                                         << "_x_";
    QTest::newRow("rule and protection agree") << 5 << "3p,8,9"
                                               << "_xx";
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
    rows.FillResultList(MakeResult(store, times, rule <= krOldestCreated), false);
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = true; // ticked by hand before
    const bool anyTicked = ApplySelectionRule(rows, rule, {"/srv/../keep/"});
    QCOMPARE(Ticks(rows), ticks);
    QCOMPARE(anyTicked, ticks.contains('x'));
}

void TestSelectionRules::rowsAndCheckedSet()
{
    TFileRecordStore store;
    TDuplicateResult result = MakeResult(store, "1,2|3,4,5|6,7", true);
    TResultRows rows;
    // Only the groups the patterns take are numbered, without gaps.
    const int added = rows.FillResultList(
        result, true, [](const QString& path) { return !path.endsWith("/f2"); });
    QCOMPARE(added, 4);
    QCOMPARE(rows.FCount, 2);
    QCOMPARE(rows.Row(2)->Group, 1);
    QCOMPARE(rows.RowCount(), size_t(4));
    rows.FillResultList(result, false);
    QList<int> groups;
    for (size_t i = 0; i < rows.RowCount(); ++i)
        groups.append(rows.Row(i)->Group);
    QCOMPARE(groups, QList<int>({0, 0, 1, 1, 1, 2, 2}));

    // The same file name in two ticked rows maps to the later row.
    QCOMPARE(rows.Row(6)->FileData, result[2][1]);
    rows.Row(6)->FileData = store.NewFileFromPath(result[0][0]->FileName());
    rows.Row(0)->Checked = true;
    rows.Row(6)->Checked = true;
    rows.Row(3)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    QCOMPARE(checked.size(), 2);
    QCOMPARE(checked.value("/data/f0"), rows.Row(6));
    rows.Row(3)->deleted = true;
    rows.RemoveDeletedRows();
    QCOMPARE(rows.RowCount(), size_t(6));
    QCOMPARE(rows.Row(3)->Group, 1); // no renumbering
}

void TestSelectionRules::emptyListStaysAsItIs()
{
    TResultRows rows;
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
    rows.FillResultList(MakeResult(store, times, false), false);
    const QString marks = QString(removed).remove('|');
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->deleted = marks.at(qsizetype(i)) == 'x';
    rows.RemoveDeletedFiles();
    QStringList rest;
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rest << QString("%1/%2").arg(rows.Row(i)->FileData->BaseName()).arg(rows.Row(i)->Group);
    QCOMPARE(rest.join(' '), left);
    QCOMPARE(rows.FCount, rows.RowCount() ? rows.Row(rows.RowCount() - 1)->Group + 1 : 0);
}

QTEST_GUILESS_MAIN(TestSelectionRules)
#include "tst_selectionrules.moc"
