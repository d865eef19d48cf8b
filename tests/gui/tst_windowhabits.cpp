// The main window comes back where and as it was left, always inside the screen, and on a small
// screen its status bar and its Path column keep their room.
#include "app/FrmTSCMain.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "FixtureTree.h"
#include "review/ResultListView.h"
#include "TestEnvironment.h"

#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QtTest>

// Every test starts a window from a fresh folder tree. HOME and the XDG folders point into `fHome`
// for the whole run.
class TestWindowHabits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartFitsScreen_data();
    void firstStartFitsScreen();
    void comesBackAsLeft_data();
    void comesBackAsLeft();
    void storedPlaceStaysOnScreen_data();
    void storedPlaceStaysOnScreen();

private:
    std::unique_ptr<TFrmTSCMain> NewWindow();
    void VerifyInsideScreen(const TFrmTSCMain& window);

    // Made again in init, so a config file written by one test never reaches the next.
    std::unique_ptr<TFixtureTree> fTree;
    QTemporaryDir fHome;
};

void TestWindowHabits::initTestCase()
{
    // Anything read from or written to the home or XDG folders lands in the temporary folder. The
    // bus address names a socket no code here creates.
    QVERIFY(fHome.isValid());
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + QStringLiteral("/data")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

void TestWindowHabits::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fTree->MakeFolder("exe");
    fTree->MakeFolder("config");
}

void TestWindowHabits::cleanup()
{
    // firstStartFitsScreen can switch the shared language tables to German; this puts English back
    // for the tests that follow.
    LanguageTables().SelectLanguageFile("English");
}

std::unique_ptr<TFrmTSCMain> TestWindowHabits::NewWindow()
{
    // Both folder paths are passed with a trailing slash.
    auto window = std::make_unique<TFrmTSCMain>(
        TestEnvironment(fTree->Path("exe") + "/", fTree->Path("config") + "/"));
    window->show();
    return window;
}

void TestWindowHabits::VerifyInsideScreen(const TFrmTSCMain& window)
{
    // The frame geometry includes the window decoration, and all of it must lie within the
    // screen's available area.
    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(QString("window %1,%2 %3x%4 on %5x%6")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
}

void TestWindowHabits::firstStartFitsScreen_data()
{
    // Run also at scale 2, where the 1600x1000 screen has 800x500 logical pixels (see
    // mainwindow_tests.cmake); German has the longer status texts.
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
}

void TestWindowHabits::firstStartFitsScreen()
{
    QFETCH(QString, language);
    // The language is chosen through the config file the window reads at start.
    fTree->Write("config/Twinscout/Config.ini", "[General]\nLanguage=" + language.toUtf8() + "\n");
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    VerifyInsideScreen(*window);
    // The status bar is whole: inside the window and each text as tall as its lines.
    QTRY_VERIFY(window->statusBar()->geometry().bottom() <= window->rect().bottom());
    for (const char* name : {"stat1", "stat2"}) {
        auto* label = window->findChild<TStatusLabel*>(name);
        QVERIFY(label);
        // heightForWidth gives the height the wrapped text needs at the label's current width.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1: %2 high, %3 needed")
                                    .arg(name)
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        // The label's rectangle in status bar coordinates, so the check covers labels nested in
        // other widgets.
        const QRect inBar(label->mapTo(window->statusBar(), QPoint()), label->size());
        QVERIFY2(window->statusBar()->rect().contains(inBar),
                 qPrintable(QString("%1: bottom %2 in a bar %3 high")
                                .arg(name)
                                .arg(inBar.bottom())
                                .arg(window->statusBar()->height())));
    }
    // The paths are what tells the copies apart: their column keeps a share of the list.
    TResultListView* list = window->ResultList();
    // Section 1 is the Path column: on an 800-pixel viewport it needs at least 160.
    QVERIFY(list->header()->sectionSize(1) >= list->viewport()->width() / 5);
}

void TestWindowHabits::comesBackAsLeft_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

void TestWindowHabits::comesBackAsLeft()
{
    QFETCH(bool, maximized);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QList<int> splitter;
    int nameWidth = 0;
    QRect place;
    {
        auto window = NewWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Smaller than the screen where its minimum lets it be.
        const QSize size = (area.size() * 3 / 4).expandedTo(window->minimumSize());
        // Centred in the area: 1600x1000 minus 1200x750 leaves 400x250, so the window is offset by
        // 200 and 125.
        place = QRect(area.topLeft() +
                          QPoint(area.width() - size.width(), area.height() - size.height()) / 2,
                      size);
        window->setGeometry(place);
        // The window manager applies the geometry later, so the test waits for it.
        QTRY_COMPARE(window->geometry(), place);
        window->ResultList()->header()->resizeSection(0, 123);
        // Reads back the width the header actually gave, which may differ from 123.
        nameWidth = window->ResultList()->header()->sectionSize(0);
        auto* split = window->findChild<QSplitter*>("spl1");
        QVERIFY(split);
        split->setSizes({split->width() - 300, 300});
        splitter = split->sizes();
        // Maximising comes after setting the geometry, so `place` stays the normal geometry to
        // come back to.
        if (maximized) {
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
        }
    }
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(window->isMaximized(), maximized);
    QCOMPARE(window->normalGeometry(), place);
    // The name column may show narrower on a narrow list, but keeps the width it was given.
    QCOMPARE(window->ResultList()->ChosenSectionSize(0), nameWidth);
    QVERIFY(window->ResultList()->header()->sectionSize(0) <= nameWidth);
    // A maximised window has another width, so its splitter sizes are compared only in the normal
    // case.
    if (!maximized)
        QCOMPARE(window->findChild<QSplitter*>("spl1")->sizes(), splitter);
    VerifyInsideScreen(*window);
}

void TestWindowHabits::storedPlaceStaysOnScreen_data()
{
    QTest::addColumn<QRect>("stored");
    // Places where a window would fall outside the screen: off to one side, larger than the
    // screen, or partly below it.
    QTest::newRow("right of the screen") << QRect(5000, 100, 900, 600);
    QTest::newRow("above and left") << QRect(-3000, -2000, 900, 600);
    QTest::newRow("larger than the screen") << QRect(10, 10, 9000, 7000);
    QTest::newRow("partly below") << QRect(300, 900, 900, 600);
}

void TestWindowHabits::storedPlaceStaysOnScreen()
{
    QFETCH(QRect, stored);
    fTree->Write("config/Twinscout/Config.ini",
                 QString("[Window]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\nMaximized=0\n")
                     .arg(stored.x())
                     .arg(stored.y())
                     .arg(stored.width())
                     .arg(stored.height())
                     .toUtf8());
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    VerifyInsideScreen(*window);
    // As large as stored where the screen has the room.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize room = window->screen()->availableGeometry().size() - frame;
    // The stored size is cut to the room, then raised to the minimum. On 1600x1000 with 30 of
    // title bar, 9000x7000 becomes 1600x970.
    QCOMPARE(window->size(), stored.size().boundedTo(room).expandedTo(window->minimumSize()));
}

QTEST_MAIN(TestWindowHabits)
#include "tst_windowhabits.moc"
