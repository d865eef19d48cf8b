// The ribbon at narrow widths and on other palettes: groups collapse from the right into
// popups so nothing is cut off, and come back when there is room again.
#include "DemoRibbon.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonPopup.h"
#include "ribbon/RibbonSpinner.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Each slot builds its own ribbon, so nothing is shared between tests. Qt Test runs a `_data` slot
// first to supply the rows of the slot with the same name.
class TstRibbonShrink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void narrowWidthCollapsesGroupsFromTheRight_data();
    void narrowWidthCollapsesGroupsFromTheRight();
    void pageResizedOutOfSightFitsWhenShown();
    void collapsedGroupPopupOpensAndEscapeCloses();
    void groupsFollowThePalette_data();
    void groupsFollowThePalette();
    void screenshot();
};

// Both fixed widths lie below the home page's full width, which is checked at the start of the
// test. A width of 0 stands for the bar's minimum width, which can only be read once a bar exists,
// so the test resolves it.
void TstRibbonShrink::narrowWidthCollapsesGroupsFromTheRight_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("800") << 800;
    QTest::newRow("640") << 640;
    QTest::newRow("all collapsed") << 0;
}

void TstRibbonShrink::narrowWidthCollapsesGroupsFromTheRight()
{
    QFETCH(int, width);
    TDemoBar demo;
    TRibbonPage* home = demo.bar.Page("home");
    // Without this precondition, a page that fits at 800 would collapse nothing, and the check on
    // the last group would fail for a reason unrelated to shrinking.
    QVERIFY(home->sizeHint().width() > 800);
    if (width == 0)
        width = demo.bar.minimumSizeHint().width();
    QVERIFY(demo.Show(width));
    // The bar must take exactly the asked width; if it took another width, the fit arithmetic
    // below would measure the wrong thing.
    QCOMPARE(demo.bar.width(), width);

    VerifyUncut(ShownControls(home), &demo.bar);
    // A failed check inside a helper only returns from that helper, so the test checks the failure
    // flag itself and stops before it reads groups from a broken layout.
    if (QTest::currentTestFailed())
        return;
    // The rightmost group goes first; no collapsed group would fit open beside the others,
    // and the collapsed ones keep their controls in their popup.
    const QList<TRibbonGroup*> groups = home->Groups();
    QVERIFY(groups.last()->IsCollapsed());
    // The page's margins and spacing: what its full width adds to the groups' own.
    int rowWidth = home->sizeHint().width();
    for (TRibbonGroup* group : groups) {
        if (group->IsCollapsed())
            rowWidth += group->CollapsedWidth() - group->ExpandedWidth();
    }
    for (TRibbonGroup* group : groups) {
        if (group->IsCollapsed())
            QVERIFY(rowWidth - group->CollapsedWidth() + group->ExpandedWidth() > home->width());
        for (QWidget* control : group->Controls())
            QCOMPARE(group->Popup()->isAncestorOf(control), group->IsCollapsed());
    }

    // Wide again: every group is back on the bar with its controls.
    demo.bar.resize(1600, demo.bar.height());
    for (TRibbonGroup* group : groups) {
        QVERIFY(!group->IsCollapsed());
        QVERIFY(!group->CollapsedButton()->isVisible());
        for (QWidget* control : group->Controls())
            QVERIFY(!group->Popup()->isAncestorOf(control));
    }
    VerifyUncut(ShownControls(home), &demo.bar);
    // Controls moved out of the popup are still found by their names.
    QVERIFY(demo.bar.Control<TRibbonSpinner>("minimum"));
}

// Two pages of six groups with three large buttons each. The bar is narrowed before "second" is
// made current, so that page must fit itself only when it is shown.
void TstRibbonShrink::pageResizedOutOfSightFitsWhenShown()
{
    TRibbonBar bar;
    for (const char* page : {"first", "second"}) {
        const QString id = QString::fromLatin1(page);
        TRibbonPage* added = bar.AddPage(id, id);
        for (int g = 0; g < 6; ++g) {
            // Group ids run "first0" to "second5" and button ids look like "first.0.2", so every
            // id is unique across both pages.
            TRibbonGroup* group = added->AddGroup(id + QString::number(g), "Group", {});
            for (int b = 0; b < 3; ++b)
                group->AddButton(QStringLiteral("%1.%2.%3").arg(id).arg(g).arg(b), "Large button",
                                 Picture(QStyle::SP_DirIcon), TRibbonSize::Large);
        }
    }
    // Wide enough for every group to be open, so each later collapse comes from the narrowing
    // alone.
    bar.resize(3000, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.resize(700, bar.height());
    bar.SetCurrentPage("second");
    VerifyUncut(ShownControls(bar.Page("second")), &bar);
    QVERIFY(bar.Page("second")->Groups().last()->IsCollapsed());
}

// At the bar's minimum width the "deleting" group is expected to be collapsed, so its button opens
// a popup that holds the group's controls.
void TstRibbonShrink::collapsedGroupPopupOpensAndEscapeCloses()
{
    TDemoBar demo;
    QVERIFY(demo.Show(demo.bar.minimumSizeHint().width()));
    auto* deleting = demo.bar.Control<TRibbonGroup>("deleting");
    QVERIFY(deleting->IsCollapsed());
    // The collapsed button carries the group's title as its accessible name, since it is all that
    // is left of the group.
    QCOMPARE(AccessibleName(deleting->CollapsedButton()), QStringLiteral("Deleting"));

    QTest::mouseClick(deleting->CollapsedButton(), Qt::LeftButton);
    TRibbonPopup* popup = deleting->Popup();
    // The popup may appear through the event loop, so the test waits for it.
    QTRY_VERIFY(popup->isVisible());
    auto* recycle = demo.bar.Control<TRibbonButton>("recycle");
    QVERIFY(recycle->isVisible());
    // The button has been moved into the popup, so the popup is its window.
    QCOMPARE(recycle->window(), popup);
    // The keyboard is in the popup at once, on its first control.
    QCOMPARE(QApplication::focusWidget(), recycle);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());

    // Using a command in the popup closes it, as a menu would.
    QTest::mouseClick(deleting->CollapsedButton(), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    // A click on "browse" must fire Triggered exactly once and hide the popup.
    QSignalSpy browsed(demo.bar.Control<TRibbonButton>("browse"), &TRibbonButton::Triggered);
    QTest::mouseClick(demo.bar.Control("browse"), Qt::LeftButton);
    QCOMPARE(browsed.size(), 1);
    QVERIFY(!popup->isVisible());
}

void TstRibbonShrink::groupsFollowThePalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xefefef) << QColor(0x101010);
    // A light row and a dark row, each with text far from its window colour, so the frame line can
    // be placed between the two.
    QTest::newRow("dark") << QColor(0x2a2a2e) << QColor(0xf0f0f0);
}

void TstRibbonShrink::groupsFollowThePalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    TDemoBar demo;
    QPalette palette = demo.bar.palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    demo.bar.setPalette(palette);
    QVERIFY(demo.Show(1600));
    auto* group = demo.bar.Control<TRibbonGroup>("filter");
    const QImage picture = group->grab().toImage();
    // Only HSL lightness (0-255) counts, so a difference in hue does not fail the checks.
    const auto distance = [](QColor a, QColor b) { return qAbs(a.lightness() - b.lightness()); };
    // Inside the frame above the caption band, the group shows the window colour; the frame
    // line lies between window and text, nearer the window.
    const QColor inside =
        picture.pixelColor(picture.width() / 2, qRound(2 * picture.devicePixelRatio()));
    QVERIFY2(distance(inside, window) < 8, qPrintable(inside.name()));
    const QColor frame = picture.pixelColor(picture.width() / 2, 0);
    // Light row: window lightness 239 and text 16, so the frame needs lightness 128-218. Dark row:
    // window 44 and text 240, so the frame needs 65-141.
    QVERIFY2(distance(frame, window) > 20, qPrintable(frame.name()));
    QVERIFY2(distance(frame, window) < distance(frame, text), qPrintable(frame.name()));
    // Popups are windows of their own, yet they wear the ribbon's palette.
    QCOMPARE(group->Popup()->palette().color(QPalette::Window), window);
    QCOMPARE(
        demo.bar.Control<TRibbonGallery>("language")->Popup()->palette().color(QPalette::Window),
        window);
}

// Skipped unless the variable names a folder. It saves each of the "home" and "view" pages at
// widths 800 and 1400, and adds the "options" popup at any width where that group is collapsed.
// Each file name carries QT_SCALE_FACTOR, which defaults to "1".
void TstRibbonShrink::screenshot()
{
    // Run by hand: TWINSCOUT_RIBBON_SHOTS=<folder> QT_SCALE_FACTOR=2 tst_ribbonbar screenshot
    const QString folder = qEnvironmentVariable("TWINSCOUT_RIBBON_SHOTS");
    if (folder.isEmpty())
        QSKIP("TWINSCOUT_RIBBON_SHOTS names no folder");
    TDemoBar demo;
    // Makes the "news" page visible so that it shows in the pictures.
    demo.bar.SetPageVisible("news", true);
    for (int width : {800, 1400}) {
        QVERIFY(demo.Show(width));
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
        for (const char* page : {"home", "view"}) {
            demo.bar.SetCurrentPage(QString::fromLatin1(page));
            // The two-string arg fills %1 and %2, and each later arg fills the lowest remaining
            // marker. Folder /tmp/s, page home, width 800 and scale 2 give
            // /tmp/s/ribbon-home-800-x2.png.
            QVERIFY(demo.bar.grab().save(QStringLiteral("%1/ribbon-%2-%3-x%4.png")
                                             .arg(folder, QString::fromLatin1(page))
                                             .arg(width)
                                             .arg(scale)));
        }
        auto* options = demo.bar.Control<TRibbonGroup>("options");
        if (options->IsCollapsed()) {
            // The page loop leaves "view" current, so the test goes back to "home" before it
            // clicks the collapsed button.
            demo.bar.SetCurrentPage("home");
            QTest::mouseClick(options->CollapsedButton(), Qt::LeftButton);
            QTRY_VERIFY(options->Popup()->isVisible());
            QVERIFY(options->Popup()->grab().save(
                QStringLiteral("%1/ribbon-popup-%2-x%3.png").arg(folder).arg(width).arg(scale)));
            // Closed, so the next width is laid out and shot without the popup open.
            options->Popup()->close();
        }
    }
    demo.bar.SetCurrentPage("view");
    auto* picker = demo.bar.Control<TRibbonColourPicker>("colour1");
    // A colour is set before the popup opens, so the picture shows a chosen colour.
    picker->SetColour(QColor(0x87cefa));
    QTest::mouseClick(picker, Qt::LeftButton);
    QTRY_VERIFY(picker->Popup()->isVisible());
    QVERIFY(picker->Popup()->grab().save(
        QStringLiteral("%1/ribbon-colours-x%2.png")
            .arg(folder, qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
    picker->Popup()->close();
}

QTEST_MAIN(TstRibbonShrink)
#include "tst_ribbonshrink.moc"
