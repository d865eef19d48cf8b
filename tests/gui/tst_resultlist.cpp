// The result list: rows as cells, group colours and brackets, font steps and ticking.
#include "ResultListFixture.h"
#include "review/GroupBracket.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "search/FileRecordStore.h"

#include <ctime>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each line becomes "x1,y1 x2,y2", joined with "; ". An empty list gives an empty string, which is
// how the cases without a bracket are written.
QString LinesText(const QList<QLine>& lines)
{
    QStringList parts;
    for (const QLine& line : lines)
        parts << QStringLiteral("%1,%2 %3,%4")
                     .arg(line.x1())
                     .arg(line.y1())
                     .arg(line.x2())
                     .arg(line.y2());
    return parts.join("; ");
}

} // namespace

class TestResultList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bracketLines_data();
    void bracketLines();
    void groupColors_data();
    void groupColors();
    void paintedRows();
    void cellTexts();
    void fontSteps_data();
    void fontSteps();
    void tickThroughModel();
    void tickWithSpace_data();
    void tickWithSpace();
    void tickWithClick();
    void removeOneRowKeepsOtherFlags();
    void pathColumnTakesSpareWidth();
    void rowSignals();
    void emptyHint_data();
    void emptyHint();
    void headerClicksSortGroups();
    void reclaimableOnFirstRows();
};

// Runs once, before any test, so every date and size text below is formatted the same way.
void TestResultList::initTestCase()
{
    // A zone far from UTC, so that a late-evening time shows whether dates stay local.
    qputenv("TZ", "XST-9");
    tzset();
    // US English gives the M/d/yy dates and the "1.50 KB" sizes that cellTexts expects.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestResultList::bracketLines_data()
{
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("n");
    QTest::addColumn<QRect>("row");
    QTest::addColumn<QString>("lines");
    // Rows 100..129: the middle is 100 + 29 / 2 = 114.
    const QRect row(5, 100, 400, 30);
    // The two cases named alone draw nothing.
    QTest::newRow("alone") << 3 << 2 << 4 << row << "";
    QTest::newRow("alone, only row") << 0 << -1 << -1 << row << "";
    // The horizontal stroke runs from 10 to 30 pixels right of the row's left edge (x = 5), at the
    // middle. The vertical stroke runs from the middle to the bottom edge, 129 = 100 + 30 − 1.
    QTest::newRow("first") << 3 << 2 << 3 << row << "15,114 35,114; 15,114 15,129";
    QTest::newRow("first of the list") << 0 << -1 << 0 << row << "15,114 35,114; 15,114 15,129";
    QTest::newRow("inner") << 3 << 3 << 3 << row << "15,100 15,129";
    // Upward, the vertical stroke ends one pixel above the top, at 99, so it meets the stroke of
    // the row above.
    QTest::newRow("last: one pixel above the top")
        << 3 << 3 << 4 << row << "15,114 35,114; 15,114 15,99";
    QTest::newRow("last of the list") << 3 << 3 << -1 << row << "15,114 35,114; 15,114 15,99";
    // Height 45 gives bottom 44 and middle 0 + 44 / 2 = 22.
    QTest::newRow("tall row, even span")
        << 1 << 0 << 1 << QRect(0, 0, 50, 45) << "10,22 30,22; 10,22 10,44";
}

void TestResultList::bracketLines()
{
    QFETCH(int, g);
    QFETCH(int, p);
    QFETCH(int, n);
    QFETCH(QRect, row);
    QFETCH(QString, lines);
    QCOMPARE(LinesText(GroupBracketLines(g, p, n, row, TResultListView::kIndent)), lines);
}

void TestResultList::groupColors_data()
{
    QTest::addColumn<int>("color1");
    QTest::addColumn<int>("color2");
    QTest::addColumn<QStringList>("rowColors");
    // Groups of the rows: 0, 1, 1, 2.
    QTest::newRow("defaults alternate")
        << 14211288 << 16711422 << QStringList{"#d8d8d8", "#fefefe", "#fefefe", "#d8d8d8"};
    // Colours are stored as 0xBBGGRR, so 0x0000FF is red, "#ff0000", and 0x336699 becomes
    // "#996633". The defaults 14211288 = 0xD8D8D8 and 16711422 = 0xFEFEFE read the same either
    // way.
    QTest::newRow("stored as BBGGRR")
        << 0x0000FF << 0xFF0000 << QStringList{"#ff0000", "#0000ff", "#0000ff", "#ff0000"};
    QTest::newRow("equal colours")
        << 0x336699 << 0x336699 << QStringList{"#996633", "#996633", "#996633", "#996633"};
}

void TestResultList::groupColors()
{
    QFETCH(int, color1);
    QFETCH(int, color2);
    QFETCH(QStringList, rowColors);
    // Groups of 1, 2 and 1 rows give the groups 0, 1, 1, 2 listed above. Colour 1 goes to groups 0
    // and 2 and colour 2 to group 1.
    TList list({1, 2, 1});
    list.model.SetGroupColors(color1, color2);
    for (int row = 0; row < rowColors.size(); ++row) {
        // Every column is checked, not only the name column, so the whole row carries its group's
        // colour.
        for (int column = 0; column < list.model.columnCount(); ++column) {
            const QVariant brush = list.model.index(row, column).data(Qt::BackgroundRole);
            QCOMPARE(brush.value<QBrush>().color().name(), rowColors[row]);
        }
    }
}

void TestResultList::paintedRows()
{
    // Groups of 3, 1 (left alone by a deletion) and 2 rows.
    TList list({3, 1, 2});
    list.model.SetGroupColors(0x0000FF, 0x00FF00);
    QVERIFY(list.Show());
    const QImage image = list.view.viewport()->grab().toImage();
    // Ten pixels into the first column, where bracketLines puts the vertical stroke, left + 10.
    const int x = list.view.visualRect(list.model.index(0, 0)).left() + 10;
    const int sizeX = list.view.visualRect(list.model.index(0, 2)).center().x();
    const QString bracket = QColor(kBracketColor).name();
    // 0x0000FF paints groups 0 and 2 red and 0x00FF00 paints group 1 green.
    const QStringList background{"#ff0000", "#ff0000", "#ff0000", "#00ff00", "#ff0000", "#ff0000"};
    // The bracket column at the top, middle and bottom pixel row of each row.
    const QStringList expected{"ff0000 bracket bracket", "bracket bracket bracket",
                               "bracket bracket ff0000", "00ff00 00ff00 00ff00",
                               "ff0000 bracket bracket", "bracket bracket ff0000"};
    for (int row = 0; row < list.model.rowCount(); ++row) {
        const QRect rect = list.view.visualRect(list.model.index(row, 0));
        QStringList seen;
        for (const int y :
             {rect.top(), rect.top() + (rect.bottom() - rect.top()) / 2, rect.bottom()}) {
            const QString name = image.pixelColor(x, y).name();
            seen << (name == bracket ? QStringLiteral("bracket") : name.mid(1));
        }
        QCOMPARE(seen.join(' '), expected[row]);
        // One pixel below the top of the size column, with no bracket in the way, the plain group
        // colour shows.
        QCOMPARE(image.pixelColor(sizeX, rect.top() + 1).name(), background[row]);
    }
}

void TestResultList::cellTexts()
{
    TFileRecordStore store;
    const PDuplicateFile file = store.NewFileFromPath("/home/ann/Photos 2023/beach.jpg");
    // 1536 / 1024 = 1.5, shown as "1.50 KB".
    file->FileSize = 1536;
    const qint64 nsPerMs = 1000000;
    file->LastNs = QDateTime(QDate(2023, 5, 1), QTime(23, 59)).toMSecsSinceEpoch() * nsPerMs;
    file->CreateNs = QDateTime(QDate(2021, 12, 31), QTime(0, 0)).toMSecsSinceEpoch() * nsPerMs;
    TResultRows rows;
    // The same record twice makes one group of two rows. Row 1 is the second of them.
    rows.FillResultList({{file, file}}, false);
    TResultModel model(rows);
    const QStringList expected{"beach.jpg", "/home/ann/Photos 2023/", "1.50 KB", "5/1/23",
                               "12/31/21"};
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(model.index(1, column).data().toString(), expected[column]);
    // Whatever the column, the file name role gives the full path, not the displayed text.
    QCOMPARE(model.index(1, 3).data(TResultModel::FileNameRole).toString(),
             "/home/ann/Photos 2023/beach.jpg");
}

void TestResultList::fontSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("headerHeight");
    // Step 0 keeps the window's 9 points. Rows and header grow with each step: 30, 45, 60 and 22,
    // 33, 44.
    QTest::newRow("default") << 0 << 9 << 30 << 22;
    QTest::newRow("large") << 1 << 13 << 45 << 33;
    QTest::newRow("extra large") << 2 << 18 << 60 << 44;
}

void TestResultList::fontSteps()
{
    QFETCH(int, step);
    QFETCH(int, points);
    QFETCH(int, rowHeight);
    QFETCH(int, headerHeight);
    TList list({2, 2});
    QVERIFY(list.Show());
    QFont windowFont = list.view.font();
    windowFont.setPointSize(9);
    // From another step first: the list must be measured anew, not keep the old heights.
    list.view.ApplyFontStep(2 - step, windowFont);
    list.view.ApplyFontStep(step, windowFont);
    QCOMPARE(list.view.font().pointSize(), points);
    QCOMPARE(list.view.RowHeight(), rowHeight);
    QCOMPARE(list.view.HeaderHeight(), headerHeight);
    // Row 3 starts at 3 × row height, so every row has the same height and no spacing.
    QCOMPARE(list.view.visualRect(list.model.index(3, 0)).top(), 3 * rowHeight);
    // The header's own height follows after layout, hence QTRY_COMPARE.
    QTRY_COMPARE(list.view.header()->height(), headerHeight);
}

void TestResultList::tickThroughModel()
{
    TList list({2, 3});
    QSignalSpy spy(&list.model, &TResultModel::CheckedCountChanged);
    QVERIFY(list.model.setData(list.model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(list.model.setData(list.model.index(4, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(list.model.setData(list.model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(list.Ticks(), "____x");
    // One signal per change, each carrying the new count of ticked rows: 1, then 2, then back to
    // 1.
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);
    QCOMPARE(spy.at(2).at(0).toInt(), 1);
    QCOMPARE(list.model.index(4, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Only the name column carries the check box.
    QVERIFY(!list.model.setData(list.model.index(2, 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!(list.model.flags(list.model.index(2, 1)) & Qt::ItemIsUserCheckable));
}

void TestResultList::tickWithSpace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("after");
    QTest::newRow("current row only") << "____" << QList<int>{} << 2 << "__x_";
    QTest::newRow("selected rows tick together") << "____" << QList<int>{1, 2} << 1 << "_xx_";
    // The current row is ticked, so pressing Space unticks it and every selected row with it.
    QTest::newRow("they follow the current row") << "_x__" << QList<int>{1, 2} << 1 << "____";
    // The current row 2 is unticked, so all selected rows become ticked, whatever their state
    // before.
    QTest::newRow("mixed rows tick") << "_x_x" << QList<int>{1, 2, 3} << 2 << "_xxx";
    // The current row is ticked along with the selection, even though it is not selected.
    QTest::newRow("current outside the selection") << "____" << QList<int>{0} << 3 << "x__x";
}

void TestResultList::tickWithSpace()
{
    QFETCH(QString, before);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QString, after);
    TList list({2, 2});
    for (int i = 0; i < before.size(); ++i)
        list.model.Row(i)->Checked = before[i] == 'x';
    QItemSelectionModel* selection = list.view.selectionModel();
    // NoUpdate moves the current index without touching the selection set up below. Column 1 shows
    // that any column of the row counts.
    selection->setCurrentIndex(list.model.index(current, 1), QItemSelectionModel::NoUpdate);
    for (const int row : selected)
        selection->select(list.model.index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy spy(&list.model, &TResultModel::CheckedCountChanged);
    QTest::keyClick(&list.view, Qt::Key_Space);
    QCOMPARE(list.Ticks(), after);
    // One signal per key press, however many rows change, carrying the final count.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(after.count('x')));
}

void TestResultList::tickWithClick()
{
    TList list({2});
    QVERIFY(list.Show());
    QSignalSpy spy(&list.model, &TResultModel::CheckedCountChanged);
    const QModelIndex index = list.model.index(1, 0);
    QStyleOptionViewItem option;
    option.initFrom(&list.view);
    option.rect = list.view.visualRect(index);
    // A click in the indent, where an unshifted box would sit, ticks nothing.
    const QPoint inIndent(option.rect.left() + 8, option.rect.center().y());
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, inIndent);
    QCOMPARE(list.Ticks(), "__");
    // The style's check box rect is computed for an item whose left edge is shifted by kIndent,
    // which is where the view draws the box.
    option.rect.setLeft(option.rect.left() + TResultListView::kIndent);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list.view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                        &option, &list.view);
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(list.Ticks(), "_x");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
}

void TestResultList::removeOneRowKeepsOtherFlags()
{
    TList list({2, 2});
    // Pointers kept before the removal, so rows are compared by identity after others move up.
    const PFileData gone = list.model.Row(1);
    const PFileData flagged = list.model.Row(3);
    flagged->deleted = true;
    list.model.RemoveRow(1);
    QCOMPARE(list.model.rowCount(), 3);
    QVERIFY(list.model.Row(0) != gone && list.model.Row(1) != gone);
    // The flagged row moves up from 3 to 2 and keeps its flag. Removing one row does not clear
    // flags on the rest.
    QCOMPARE(list.model.Row(2), flagged);
    QVERIFY(flagged->deleted);
    list.model.RemoveDeletedRows();
    QCOMPARE(list.model.rowCount(), 2);
    // The remaining rows are row 0 of group 0 and row 2 of group 1. The second keeps group 1 even
    // though it is now alone.
    QCOMPARE(list.model.index(1, 0).data(TResultModel::GroupRole).toInt(), 1);
}

void TestResultList::pathColumnTakesSpareWidth()
{
    TList list({2});
    QVERIFY(list.Show());
    QHeaderView* header = list.view.header();
    const QList<int> fixed{200, 80, 80, 80, 90};
    QCOMPARE(header->sectionSize(0), fixed[0]);
    // The fixed columns add up to 200 + 80 + 80 + 80 + 90 = 530. The path column gets what is
    // left, but never less than a fifth of the viewport.
    QCOMPARE(header->sectionSize(1),
             std::max(list.view.viewport()->width() - 530, list.view.viewport()->width() / 5));
    // A width the user gave a column survives the next resize.
    header->resizeSection(0, 150);
    list.view.resize(list.view.width() - 100, list.view.height());
    // With the name column at 150 the fixed total is 480.
    QTRY_COMPARE(header->sectionSize(1),
                 std::max(list.view.viewport()->width() - 480, list.view.viewport()->width() / 5));
    QCOMPARE(header->sectionSize(0), 150);
    QCOMPARE(header->sectionResizeMode(1), QHeaderView::Interactive);
    // A little narrower: the name column gives way before anything has to scroll.
    list.view.resize(list.view.width() - list.view.viewport()->width() + 560, list.view.height());
    QTRY_COMPARE(list.view.viewport()->width(), 560);
    QTRY_COMPARE(header->sectionSize(1), 560 / 5);
    // At 560, the path column gets 560 / 5 = 112, and the name column gives way to 560 − 330 − 112
    // = 118. Here 330 = 80 + 80 + 80 + 90, so the header fits exactly.
    QCOMPARE(header->sectionSize(0), 560 - 330 - 560 / 5);
    QCOMPARE(header->length(), 560);
    // Far narrower than the other columns: the paths keep a fifth, the names a seventh, and the
    // list scrolls to the columns that no longer fit.
    list.view.resize(300, list.view.height());
    QTRY_COMPARE(header->sectionSize(1), list.view.viewport()->width() / 5);
    QCOMPARE(header->sectionSize(0), list.view.viewport()->width() / 7);
    QTRY_VERIFY(list.view.horizontalScrollBar()->isVisible());
    // The scroll range is the header's excess over the viewport.
    QTRY_COMPARE(list.view.horizontalScrollBar()->maximum(),
                 header->length() - list.view.viewport()->width());
    // Wide again: the names get back the width they were given.
    list.view.resize(list.view.width() - list.view.viewport()->width() + 900, list.view.height());
    // At 900 there is room again, and the name column goes back to the 150 the user chose. The
    // view keeps that choice apart from the current size.
    QTRY_COMPARE(header->sectionSize(0), 150);
    QCOMPARE(list.view.ChosenSectionSize(0), 150);
}

void TestResultList::rowSignals()
{
    TList list({2, 2});
    QVERIFY(list.Show());
    QSignalSpy clicks(&list.view, &TResultListView::FileClicked);
    QSignalSpy menu(&list.view, &TResultListView::RowMenuRequested);
    QSignalSpy deletes(&list.view, &TResultListView::DeleteRequested);
    QItemSelectionModel* selection = list.view.selectionModel();
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {},
                      list.view.visualRect(list.model.index(0, 3)).center());
    QCOMPARE(clicks.size(), 1);
    // A left click on column 3 of row 0 reports that row's full path.
    QCOMPARE(clicks.at(0).at(0).toString(), "/data/g0/f0");
    const QPoint onRow2 = list.view.visualRect(list.model.index(2, 1)).center();
    QTest::mouseClick(list.view.viewport(), Qt::RightButton, {}, onRow2);
    // The right click replaces the selection with the row under the pointer before any menu is
    // asked for.
    QCOMPARE(selection->selectedRows().size(), 1);
    QCOMPARE(selection->selectedRows().constFirst().row(), 2);
    // The window system follows the press with a context-menu event; the test has to send it.
    const QPoint global = list.view.viewport()->mapToGlobal(onRow2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, onRow2, global);
    QApplication::sendEvent(list.view.viewport(), &request);
    QCOMPARE(menu.size(), 1);
    // The menu request carries the global position, ready for a popup.
    QCOMPARE(menu.at(0).at(0).toPoint(), global);
    QTest::keyClick(&list.view, Qt::Key_Delete);
    QCOMPARE(deletes.size(), 1);
}

void TestResultList::emptyHint_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shouldShow");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("empty after a scan") << 0 << true << true;
    QTest::newRow("before any scan or while scanning") << 0 << false << false;
    QTest::newRow("rows present") << 2 << true << false;
}

void TestResultList::emptyHint()
{
    QFETCH(int, rows);
    QFETCH(bool, shouldShow);
    QFETCH(bool, drawn);
    // An empty list of group sizes builds a list with no rows at all.
    TList list(rows > 0 ? QList<int>{rows} : QList<int>{});
    QVERIFY(list.Show());
    const QImage plain = list.view.viewport()->grab().toImage();
    list.view.SetEmptyHint([shouldShow] { return shouldShow; },
                           [] { return QStringLiteral("No duplicate files found"); });
    const QImage hinted = list.view.viewport()->grab().toImage();
    // The hint is drawn only when the list is empty and the predicate allows it, so the grab
    // changes only then.
    QCOMPARE(hinted != plain, drawn);
}

namespace {

// The folder of each group's first row, down the list; "?" where group numbers do not run
// 0, 1, 2 ... (the colours would no longer alternate).
QString GroupFolders(const TList& list)
{
    QStringList folders;
    for (int row = 0; row < list.model.rowCount(); ++row) {
        // Rows that continue the group above are skipped, so each group adds one entry.
        if (row > 0 && list.GroupOf(row) == list.GroupOf(row - 1))
            continue;
        // Group numbers must equal the number of groups seen so far. Folder "/data/g1/" splits on
        // '/' into "", "data", "g1", and section 2 is g1.
        folders << (list.GroupOf(row) == folders.size()
                        ? list.model.Row(row)->FileData->Folder()->Path().section('/', 2, 2)
                        : QStringLiteral("?"));
    }
    return folders.join(' ');
}

} // namespace

void TestResultList::headerClicksSortGroups()
{
    TList list({2, 3, 2});
    const qint64 sizes[] = {500, 100, 300};
    for (int row = 0; row < list.model.rowCount(); ++row)
        list.model.Row(row)->FileData->FileSize = sizes[list.GroupOf(row)];
    QVERIFY(list.Show());
    QHeaderView* header = list.view.header();
    // The selection follows its row.
    const PFileData picked = list.model.Row(3);
    list.view.selectionModel()->select(list.model.index(3, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    const auto clickSize = [&] {
        const int x = header->sectionViewportPosition(TResultModel::ColSize) +
                      header->sectionSize(TResultModel::ColSize) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const auto selected = [&] {
        const QModelIndexList rows = list.view.selectionModel()->selectedRows();
        return rows.size() == 1 ? list.model.Row(rows.constFirst().row()) : nullptr;
    };

    clickSize();
    // Ascending by size: 100, 300, 500, with the groups renumbered 0, 1, 2 in that order.
    QCOMPARE(GroupFolders(list), "g1 g2 g0");
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), int(TResultModel::ColSize));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(selected(), picked);
    clickSize();
    QCOMPARE(GroupFolders(list), "g0 g2 g1");
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(selected(), picked);
    // A refill, as a file-type filter makes one, keeps the chosen order.
    TDuplicateResult result;
    for (int row = 0; row < list.model.rowCount(); ++row) {
        if (row == 0 || list.GroupOf(row) != list.GroupOf(row - 1))
            result.append(TDuplicateGroup());
        result.last().append(list.model.Row(row)->FileData);
    }
    // The refill hands the groups over sorted by their first file's name. The list still shows the
    // descending size order chosen before.
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.constFirst()->FileName() < b.constFirst()->FileName();
    });
    list.model.BeginFill();
    list.rows.FillResultList(result, false);
    list.model.EndFill();
    QCOMPARE(GroupFolders(list), "g0 g2 g1");
    clickSize();
    // A third click turns sorting off. The groups go back to the order they were filled in, and
    // the indicator disappears.
    QCOMPARE(GroupFolders(list), "g0 g1 g2");
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(list.model.GroupSort(), TGroupSort{});
}

void TestResultList::reclaimableOnFirstRows()
{
    // Groups of 3, 1 (left alone by a deletion) and 2 rows; the last group is one file's names.
    TList list({3, 1, 2});
    for (int row = 0; row < list.model.rowCount(); ++row) {
        list.model.Row(row)->FileData->FileSize = 1024;
        // Rows 4 and 5, the last group, are marked as having other links.
        list.model.Row(row)->FileData->OtherLinks = row >= 4;
    }
    QCOMPARE(list.model.headerData(TResultModel::ColReclaimable, Qt::Horizontal).toString(),
             "Reclaimable");
    QStringList texts;
    for (int row = 0; row < list.model.rowCount(); ++row)
        texts << list.model.index(row, TResultModel::ColReclaimable).data().toString();
    // The value appears only on each group's first row. Group 0 frees (3 − 1) × 1024 = 2048 bytes.
    // The lone file in group 1 frees nothing, and so does the group of one file's names.
    QCOMPARE(texts, (QStringList{"2.00 KB", "", "", "0 Bytes", "0 Bytes", ""}));
    QCOMPARE(list.rows.TotalReclaimable(), 2048);
}

QTEST_MAIN(TestResultList)
#include "tst_resultlist.moc"
