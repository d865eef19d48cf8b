// Where a stored window lands on the screen it opens on, and the text its columns are kept as.
#include "app/WindowPlacement.h"

#include <QtTest>

// Q_DECLARE_METATYPE lets QList<TColumnPlace> serve as a QTest data column, which columnPlaces()
// then fetches.
Q_DECLARE_METATYPE(QList<TColumnPlace>)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitIntoArea_data();
    void fitIntoArea();
    void placeBeside_data();
    void placeBeside();
    void columnPlaces_data();
    void columnPlaces();
};

// Rows expect a window that fits to be moved only as far as needed into the area. At x 5000 with
// width 800 it lands at x 800 (1600 - 800). At y 900 with height 600 against a bottom edge of 1000
// it lands at y 400. A window larger than the area becomes the area itself, and an empty area
// leaves the window unchanged. Negative coordinates stay when the area itself lies left of zero.
void TestWindowPlacement::fitIntoArea_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    // A panel on top: the usable area starts at y 32.
    const QRect area(0, 32, 1600, 968);
    QTest::newRow("inside stays") << QRect(100, 100, 800, 600) << area << QRect(100, 100, 800, 600);
    QTest::newRow("off to the right")
        << QRect(5000, 100, 800, 600) << area << QRect(800, 100, 800, 600);
    QTest::newRow("off above and left")
        << QRect(-900, -700, 800, 600) << area << QRect(0, 32, 800, 600);
    QTest::newRow("crossing the bottom")
        << QRect(300, 900, 800, 600) << area << QRect(300, 400, 800, 600);
    QTest::newRow("larger than the area") << QRect(-10, 0, 3000, 2000) << area << area;
    QTest::newRow("second screen to the left")
        << QRect(-1500, 100, 800, 600) << QRect(-1920, 0, 1920, 1080)
        << QRect(-1500, 100, 800, 600);
    QTest::newRow("no screen known") << QRect(5, 5, 10, 10) << QRect() << QRect(5, 5, 10, 10);
}

void TestWindowPlacement::fitIntoArea()
{
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QTEST(FitIntoArea(window, area), "placed");
}

// Rows expect the pane on the owner's right when it fits and otherwise on its left, keeping the
// owner's top. An owner spanning x 400..1500 leaves only 100 px on the right, so the pane goes to
// x 100 (400 - 300). An owner at y 800 pulls the pane up to y 600 so that 400 px fit within 1000.
// With no room on either side, the pane goes inside the owner's right edge at y 201. A 500-high
// owner then cuts the pane's height to 299 (500 - 201).
void TestWindowPlacement::placeBeside_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("placed");
    // A 300x400 pane on a 1600x1000 screen; the commands end at y 200 of the screen.
    QTest::newRow("room on the right") << QRect(100, 50, 900, 700) << QRect(1000, 50, 300, 400);
    QTest::newRow("right edge exactly") << QRect(0, 50, 1300, 700) << QRect(1300, 50, 300, 400);
    QTest::newRow("only on the left") << QRect(400, 50, 1100, 700) << QRect(100, 50, 300, 400);
    QTest::newRow("beside, pulled up into the screen")
        << QRect(100, 800, 900, 200) << QRect(1000, 600, 300, 400);
    QTest::newRow("no room: inside, below the commands")
        << QRect(0, 0, 1600, 1000) << QRect(1300, 201, 300, 400);
    QTest::newRow("no room and short: inside, cut to fit")
        << QRect(100, 0, 1400, 500) << QRect(1200, 201, 300, 299);
}

void TestWindowPlacement::placeBeside()
{
    QFETCH(QRect, owner);
    const QRect area(0, 0, 1600, 1000);
    // QRect::bottom() is top + height - 1, so 150 + 51 - 1 = 200 and the pane must start at 201 to
    // miss the commands. The two QVERIFYs below check every row beyond its exact rectangle.
    const QRect commands(owner.x(), 150, owner.width(), 51);
    const QRect placed = PlaceBeside(owner, QSize(300, 400), area, commands.bottom());
    QTEST(placed, "placed");
    QVERIFY(area.contains(placed));
    QVERIFY(!placed.intersects(commands));
}

// The text is comma-separated "column:width" pairs in display order. It is accepted only when
// every column from 0 to count-1 appears exactly once with a positive width, and otherwise an
// empty list comes back. Spaces around a pair are ignored.
void TestWindowPlacement::columnPlaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<TColumnPlace>>("columns");
    QTest::newRow("moved and resized")
        << "1:381,0:200,2:80" << QList<TColumnPlace>{{1, 381}, {0, 200}, {2, 80}};
    QTest::newRow("spaces are forgiven")
        << " 0:200, 1:381 ,2:80" << QList<TColumnPlace>{{0, 200}, {1, 381}, {2, 80}};
    QTest::newRow("a column twice") << "0:200,0:381,2:80" << QList<TColumnPlace>{};
    QTest::newRow("one missing: an older list") << "0:200,1:381" << QList<TColumnPlace>{};
    QTest::newRow("out of range") << "0:200,1:381,3:80" << QList<TColumnPlace>{};
    QTest::newRow("no width") << "0:200,1:0,2:80" << QList<TColumnPlace>{};
    QTest::newRow("not numbers") << "a:b,1:381,2:80" << QList<TColumnPlace>{};
    QTest::newRow("empty") << "" << QList<TColumnPlace>{};
}

void TestWindowPlacement::columnPlaces()
{
    QFETCH(QString, text);
    QFETCH(QList<TColumnPlace>, columns);
    // Each accepted list is also written with ColumnPlacesText and read back, so whatever the
    // writer produces must stay readable by the reader. The count 3 fixes the valid column range.
    QCOMPARE(ColumnPlacesFromText(text, 3), columns);
    if (!columns.isEmpty())
        QCOMPARE(ColumnPlacesFromText(ColumnPlacesText(columns), 3), columns);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
