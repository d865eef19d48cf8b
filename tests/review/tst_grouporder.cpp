// The order of the result's groups: by a column's key either way, and back to the scan's order.
#include "review/GroupOrder.h"
#include "review/ResultRows.h"
#include "search/FileRecordStore.h"

#include <QtTest>

namespace {

struct TGroupSpec
{
    const char* Name;
    const char* Folder;
    qint64 Size;
    qint64 Modified;
    qint64 Created;
    int Count;
    bool Linked; // every member is a name of one file
};

// Scan order b.txt, A.txt, c10.txt, c9.txt. Reclaimable: 300, 200, 0 (hard links), 100.
constexpr TGroupSpec kGroups[] = {
    {"b.txt", "/m/", 300, 3, 1, 2, false},
    {"A.txt", "/p/", 100, 1, 3, 3, false},
    {"c10.txt", "/n/", 200, 4, 2, 2, true},
    {"c9.txt", "/o/", 100, 2, 4, 2, false},
};

TDuplicateResult MakeResult(TFileRecordStore& store)
{
    TDuplicateResult result;
    for (const TGroupSpec& spec : kGroups) {
        TDuplicateGroup group;
        for (int i = 0; i < spec.Count; ++i) {
            // Members after the first sit in sub-folders, so only the first row decides.
            const QString folder = QString::fromLatin1(spec.Folder) +
                                   (i == 0 ? QString() : QStringLiteral("copy%1/").arg(i));
            const PDuplicateFile file = store.NewFileFromPath(folder + QLatin1String(spec.Name));
            file->FileSize = spec.Size;
            file->LastNs = spec.Modified * 1000000000LL;
            file->CreateNs = spec.Created * 1000000000LL;
            file->OtherLinks = spec.Linked;
            group.append(file);
        }
        result.append(group);
    }
    return result;
}

// The first row's name of each group, in list order; checks on the way that every group is
// whole, its members in scan order, and numbered 0, 1, 2 ... down the list.
QString GroupsText(const TResultRows& rows)
{
    QStringList names;
    int group = 0;
    for (size_t first = 0; first < rows.RowCount(); first = rows.GroupEnd(first), ++group) {
        const TDuplicateFile& lead = *rows.Row(first)->FileData;
        for (size_t i = first; i < rows.GroupEnd(first); ++i) {
            if (rows.Row(i)->Group != group ||
                rows.Row(i)->FileData->BaseName() != lead.BaseName() ||
                (i > first && rows.Row(i)->ScanPos != rows.Row(i - 1)->ScanPos + 1))
                return QStringLiteral("broken group at row %1").arg(i);
        }
        names << lead.BaseName();
    }
    return names.join(' ');
}

} // namespace

Q_DECLARE_METATYPE(TGroupKey)

class TestGroupOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void order_data();
    void order();
    void headerClickCycle_data();
    void headerClickCycle();
    void reclaimableBytes();
    void reorderRefusesAnIncompleteOrder();
};

void TestGroupOrder::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestGroupOrder::order_data()
{
    QTest::addColumn<TGroupKey>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("groups");
    const auto add = [](const char* name, TGroupKey key, const char* up, const char* down) {
        QTest::newRow(qPrintable(QStringLiteral("%1 ascending").arg(name))) << key << false << up;
        QTest::newRow(qPrintable(QStringLiteral("%1 descending").arg(name))) << key << true << down;
    };
    // Names ignore case and read digits as numbers; ties keep the scan's order either way.
    add("name", TGroupKey::Name, "A.txt b.txt c9.txt c10.txt", "c10.txt c9.txt b.txt A.txt");
    add("path", TGroupKey::Path, "b.txt c10.txt c9.txt A.txt", "A.txt c9.txt c10.txt b.txt");
    add("size", TGroupKey::Size, "A.txt c9.txt c10.txt b.txt", "b.txt c10.txt A.txt c9.txt");
    add("modified", TGroupKey::Modified, "A.txt c9.txt b.txt c10.txt",
        "c10.txt b.txt c9.txt A.txt");
    add("created", TGroupKey::Created, "b.txt c10.txt A.txt c9.txt", "c9.txt A.txt c10.txt b.txt");
    add("reclaimable", TGroupKey::Reclaimable, "c10.txt c9.txt A.txt b.txt",
        "b.txt A.txt c9.txt c10.txt");
    QTest::newRow("scan order") << TGroupKey::ScanOrder << false << "b.txt A.txt c10.txt c9.txt";
}

void TestGroupOrder::order()
{
    QFETCH(TGroupKey, key);
    QFETCH(bool, descending);
    QFETCH(QString, groups);
    TFileRecordStore store;
    TResultRows rows;
    rows.FillResultList(MakeResult(store), false);
    QCOMPARE(GroupsText(rows), "b.txt A.txt c10.txt c9.txt");
    // Starting from another order changes nothing: the key alone decides.
    for (const TGroupSort sort : {TGroupSort{key, descending}, TGroupSort{TGroupKey::Created, true},
                                  TGroupSort{key, descending}}) {
        QCOMPARE(rows.ReorderGroups(GroupOrder(rows, sort)).size(), rows.RowCount());
    }
    QCOMPARE(GroupsText(rows), groups);
    // And the scan's order always comes back.
    rows.ReorderGroups(GroupOrder(rows, {}));
    QCOMPARE(GroupsText(rows), "b.txt A.txt c10.txt c9.txt");
}

void TestGroupOrder::headerClickCycle_data()
{
    QTest::addColumn<TGroupKey>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<TGroupKey>("clicked");
    QTest::addColumn<TGroupKey>("nextKey");
    QTest::addColumn<bool>("nextDescending");
    QTest::newRow("first click: ascending")
        << TGroupKey::ScanOrder << false << TGroupKey::Size << TGroupKey::Size << false;
    QTest::newRow("second: descending")
        << TGroupKey::Size << false << TGroupKey::Size << TGroupKey::Size << true;
    QTest::newRow("third: scan order")
        << TGroupKey::Size << true << TGroupKey::Size << TGroupKey::ScanOrder << false;
    QTest::newRow("another column starts ascending")
        << TGroupKey::Size << true << TGroupKey::Name << TGroupKey::Name << false;
}

void TestGroupOrder::headerClickCycle()
{
    QFETCH(TGroupKey, key);
    QFETCH(bool, descending);
    QFETCH(TGroupKey, clicked);
    QFETCH(TGroupKey, nextKey);
    QFETCH(bool, nextDescending);
    QCOMPARE(NextGroupSort({key, descending}, clicked), (TGroupSort{nextKey, nextDescending}));
}

void TestGroupOrder::reclaimableBytes()
{
    TFileRecordStore store;
    TResultRows rows;
    rows.FillResultList(MakeResult(store), false);
    QList<qint64> perGroup;
    for (size_t first = 0; first < rows.RowCount(); first = rows.GroupEnd(first))
        perGroup << rows.GroupReclaimable(first);
    QCOMPARE(perGroup, (QList<qint64>{300, 200, 0, 100}));
    QCOMPARE(rows.TotalReclaimable(), 600);
    // A deletion that leaves A.txt two copies frees one copy less.
    rows.Row(2)->deleted = true;
    rows.RemoveDeletedFiles();
    QCOMPARE(rows.TotalReclaimable(), 500);
    rows.ClearResultList();
    QCOMPARE(rows.TotalReclaimable(), 0);
}

void TestGroupOrder::reorderRefusesAnIncompleteOrder()
{
    TFileRecordStore store;
    TResultRows rows;
    rows.FillResultList(MakeResult(store), false);
    // A group missing, one given twice, a row inside a group: the rows stay as they were.
    for (const std::vector<size_t>& order :
         {std::vector<size_t>{0, 2, 5}, std::vector<size_t>{0, 0, 2, 5, 7},
          std::vector<size_t>{0, 3, 2, 5, 7}, std::vector<size_t>{0, 2, 5, 7, 9}}) {
        QVERIFY(rows.ReorderGroups(order).empty());
        QCOMPARE(GroupsText(rows), "b.txt A.txt c10.txt c9.txt");
    }
}

QTEST_MAIN(TestGroupOrder)
#include "tst_grouporder.moc"
