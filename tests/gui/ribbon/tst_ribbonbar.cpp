// The ribbon kit as a caller builds and uses it: pages, groups and controls, their names for
// screen readers, their signals, contextual tabs, the colour picker and the keyboard.
#include "DemoRibbon.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonPopup.h"
#include "ribbon/RibbonSpinner.h"
#include "ribbon/RibbonText.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

// Each slot builds its own TDemoBar, so no state carries over between tests. A slot ending in
// _data supplies rows to the slot of the same name.
class TstRibbonBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsPagesGroupsAndControls();
    void accessibleNamesAreVisibleTexts_data();
    void accessibleNamesAreVisibleTexts();
    void tabsArePageTabs();
    void buttonsEmitTheirSignals();
    void editorsAndGalleryEmitTheirChoice();
    void contextualPageHiddenUntilShown();
    void colourPickerEmitsChosenColour();
    void arrowsMoveInsideGroupTabStopsOncePerGroup();
    void mnemonicsReachTabsAndButtons();
    void mnemonicsTakeFreeLetters_data();
    void mnemonicsTakeFreeLetters();
    void tabWalksIntoTheRibbonOneStopPerGroup();
};

void TstRibbonBar::buildsPagesGroupsAndControls()
{
    TDemoBar demo;
    // Three tabs, one per page. The contextual page counts even while it is hidden.
    QCOMPARE(demo.bar.TabBar()->count(), 3);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));
    QCOMPARE(demo.bar.Page("view")->Groups().size(), 2);
    QVERIFY(demo.bar.Control<TRibbonSpinner>("minimum"));
    QVERIFY(demo.bar.Control<TRibbonGallery>("language"));
    // Control<T> gives null when the id exists but the widget is of another type.
    QVERIFY(!demo.bar.Control<TRibbonGallery>("minimum"));
    QVERIFY(demo.bar.Control<TRibbonColourPicker>("colour2"));
    QVERIFY(demo.bar.MenuItem("keep.oldest")->isCheckable());
    QVERIFY(demo.bar.Control<TRibbonButton>("keepOne")->Menu()->toolTipsVisible());
    QVERIFY(demo.bar.ApplicationMenu()->toolTipsVisible());
    QVERIFY(demo.bar.MenuItem("exit"));
    QVERIFY(!demo.bar.Control("nothing"));
    QCOMPARE(demo.bar.Control<TRibbonButton>("keepOne")->Kind(), TRibbonButtonKind::Split);

    // Small controls fill a column three high beside the large one that came before them.
    auto* keep = demo.bar.Control("keepOne");
    auto* none = demo.bar.Control("selectNone");
    auto* invert = demo.bar.Control("invert");
    // Positions mean something only after Show has laid the bar out.
    QVERIFY(demo.Show(1600));
    QVERIFY(none->x() > keep->x());
    QCOMPARE(invert->x(), none->x());
    // Same x and a larger y: "invert" sits under "selectNone" in one column, right of the large
    // "keepOne".
    QVERIFY(invert->y() > none->y());
}

void TstRibbonBar::accessibleNamesAreVisibleTexts_data()
{
    // Each row pairs an id with the expected spoken name. Ampersands are dropped and colons in
    // labels are kept, as in "Minimum:".
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("large drop-down") << "mode"
                                     << "Compare mode";
    QTest::newRow("split") << "keepOne"
                           << "Keep one";
    QTest::newRow("small") << "selectNone"
                           << "Select none";
    QTest::newRow("toggle") << "recycle"
                            << "To the recycle bin";
    QTest::newRow("spinner") << "minimum"
                             << "Minimum:";
    QTest::newRow("combo box") << "pattern"
                               << "File filter:";
    QTest::newRow("gallery") << "language"
                             << "Language";
    QTest::newRow("colour picker") << "colour1"
                                   << "Colour 1";
    QTest::newRow("help") << "support"
                          << "Support Center";
    QTest::newRow("group") << "filter"
                           << "Filter";
}

void TstRibbonBar::accessibleNamesAreVisibleTexts()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    TDemoBar demo;
    QWidget* control = demo.bar.Control(id);
    QVERIFY(control);
    QCOMPARE(AccessibleName(control), name);
    // A screen reader lands on the field, not on its frame. A combo box says its value as
    // its name on Linux and its label through the labelled-by relation.
    if (QWidget* field = control->focusProxy()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        // Gathers the field's own name and the names of every label related to it. The expected
        // name may arrive through either route.
        QStringList heard{face->text(QAccessible::Name)};
        for (const auto& [label, relation] : face->relations(QAccessible::Label))
            heard << label->text(QAccessible::Name);
        QVERIFY2(heard.contains(name), qPrintable(heard.join(u'|')));
    }
}

void TstRibbonBar::tabsArePageTabs()
{
    TDemoBar demo;
    // The page is renamed first, to prove that spoken tab names follow SetPageText.
    demo.bar.SetPageText("view", "&Ansicht");
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(demo.bar.TabBar());
    QVERIFY(tabs);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QStringList names;
    for (int i = 0; i < tabs->childCount(); ++i) {
        QAccessibleInterface* tab = tabs->child(i);
        // Children of the tab bar that are not page tabs are skipped.
        if (tab->role() != QAccessible::PageTab)
            continue;
        names << tab->text(QAccessible::Name);
    }
    // Only the first two tabs are compared. The third, the hidden contextual page, is left out.
    QCOMPARE(names.mid(0, 2), (QStringList{"Home", "Ansicht"}));
    QCOMPARE(AccessibleName(demo.bar.ApplicationButton()), QStringLiteral("File"));
}

void TstRibbonBar::buttonsEmitTheirSignals()
{
    TDemoBar demo;
    // Shown at 1600 so that the clicks land on laid-out buttons.
    QVERIFY(demo.Show(1600));
    auto* scan = demo.bar.Control<TRibbonButton>("scan");
    auto* keep = demo.bar.Control<TRibbonButton>("keepOne");
    auto* recycle = demo.bar.Control<TRibbonButton>("recycle");
    QSignalSpy scanned(scan, &TRibbonButton::Triggered);
    QSignalSpy kept(keep, &TRibbonButton::Triggered);
    QSignalSpy toggled(recycle, &TRibbonButton::Toggled);
    QSignalSpy recycleTriggered(recycle, &TRibbonButton::Triggered);

    QTest::mouseClick(scan, Qt::LeftButton);
    QCOMPARE(scanned.size(), 1);
    // The button part of a split button acts; its arrow is on the right.
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(4, keep->height() / 2));
    QCOMPARE(kept.size(), 1);
    QTest::mouseClick(recycle, Qt::LeftButton);
    QTest::mouseClick(recycle, Qt::LeftButton);
    // Two clicks give Toggled(true) and then Toggled(false), and Triggered never fires for a
    // toggle button.
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled[0][0].toBool(), true);
    QCOMPARE(toggled[1][0].toBool(), false);
    QCOMPARE(recycleTriggered.size(), 0);

    // A disabled control ignores the user; a tooltip is the caller's.
    scan->setEnabled(false);
    scan->setToolTip("Not yet");
    QTest::mouseClick(scan, Qt::LeftButton);
    // The count stays at 1 because the disabled button ignored the click.
    QCOMPARE(scanned.size(), 1);
    QCOMPARE(scan->toolTip(), QStringLiteral("Not yet"));
}

void TstRibbonBar::editorsAndGalleryEmitTheirChoice()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    auto* minimum = demo.bar.Control<TRibbonSpinner>("minimum");
    // Under this range, one Up press is expected to report a value of 1.0.
    minimum->SetRange(-1, 10240);
    QSignalSpy values(minimum, &TRibbonSpinner::ValueChanged);
    // The spin box needs focus before it takes the key press.
    minimum->SpinBox()->setFocus();
    QTest::keyClick(minimum->SpinBox(), Qt::Key_Up);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0][0].toDouble(), 1.0);

    auto* unit = demo.bar.Control<TRibbonComboBox>("minimumUnit");
    QSignalSpy units(unit, &TRibbonComboBox::ItemChosen);
    // Choosing an index in code also emits ItemChosen, with the index: here 2, "MB".
    unit->ComboBox()->setCurrentIndex(2);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units[0][0].toInt(), 2);

    auto* language = demo.bar.Control<TRibbonGallery>("language");
    QSignalSpy chosen(language, &TRibbonGallery::ItemChosen);
    QTest::mouseClick(language, Qt::LeftButton);
    // QTRY_VERIFY polls, because the popup opens after the click is handled.
    QTRY_VERIFY(language->Popup()->isVisible());
    QTest::mouseClick(language->ItemButton(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), 2);
    QCOMPARE(language->Marked(), 2);
    // Marking is exclusive: item 0, marked in the constructor, is now unchecked.
    QVERIFY(!language->ItemButton(0)->isChecked());
    QVERIFY(!language->Popup()->isVisible());
    // -1 clears the mark.
    language->SetMarked(-1);
    QCOMPARE(language->Marked(), -1);
}

void TstRibbonBar::contextualPageHiddenUntilShown()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1000));
    QVERIFY(!demo.bar.IsPageVisible("news"));
    QVERIFY(demo.bar.IsPageVisible("view"));
    // A hidden page cannot become current, so Home stays current.
    demo.bar.SetCurrentPage("news");
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));

    demo.bar.SetPageVisible("news", true);
    QVERIFY(demo.bar.IsPageVisible("news"));
    // The spy starts after SetPageVisible, so only the page switch is counted. The signal carries
    // the page id.
    QSignalSpy changed(&demo.bar, &TRibbonBar::CurrentPageChanged);
    demo.bar.SetCurrentPage("news");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toString(), QStringLiteral("news"));
    QVERIFY(demo.bar.Control("readNews")->isVisible());

    // Hiding the page in use leaves the user on the first page.
    demo.bar.SetPageVisible("news", false);
    // Hiding the current page also hides its controls.
    QVERIFY(!demo.bar.IsPageVisible("news"));
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));
    QVERIFY(!demo.bar.Control("readNews")->isVisible());
}

void TstRibbonBar::colourPickerEmitsChosenColour()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1000));
    demo.bar.SetCurrentPage("view");
    auto* picker = demo.bar.Control<TRibbonColourPicker>("colour1");
    auto* other = demo.bar.Control<TRibbonColourPicker>("colour2");
    // isVisibleTo(popup) answers for a popup that has not opened yet.
    QVERIFY(picker->MoreColoursButton()->isVisibleTo(picker->Popup()));
    QVERIFY(!other->MoreColoursButton()->isVisibleTo(other->Popup()));
    // Replaces the swatches, so swatch 2 is 0x87cefa.
    picker->SetColours({Qt::white, QColor(0xffe4c4), QColor(0x87cefa)});
    QSignalSpy chosen(picker, &TRibbonColourPicker::ColourChosen);
    QSignalSpy otherChosen(other, &TRibbonColourPicker::ColourChosen);

    QTest::mouseClick(picker, Qt::LeftButton);
    QTRY_VERIFY(picker->Popup()->isVisible());
    // A swatch is named by its colour as lowercase #rrggbb.
    QCOMPARE(AccessibleName(picker->SwatchButton(2)), QStringLiteral("#87cefa"));
    QTest::mouseClick(picker->SwatchButton(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].value<QColor>(), QColor(0x87cefa));
    QCOMPARE(picker->Colour(), QColor(0x87cefa));
    QVERIFY(!picker->Popup()->isVisible());
    // Choosing in one picker leaves the other one silent.
    QCOMPARE(otherChosen.size(), 0);

    // Showing a stored colour is no choice of the user's.
    picker->SetColour(Qt::white);
    QCOMPARE(chosen.size(), 1);
}

void TstRibbonBar::arrowsMoveInsideGroupTabStopsOncePerGroup()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    auto* keep = demo.bar.Control<TRibbonButton>("keepOne");
    auto* none = demo.bar.Control<TRibbonButton>("selectNone");
    auto* invert = demo.bar.Control<TRibbonButton>("invert");
    // One button per group holds TabFocus and the rest hold NoFocus, so Tab stops once per group.
    QCOMPARE(keep->focusPolicy(), Qt::TabFocus);
    QCOMPARE(none->focusPolicy(), Qt::NoFocus);

    // An active window is needed for focus and key events to take effect.
    demo.bar.activateWindow();
    keep->setFocus();
    // Right from the large button goes to the top of the small column, and Down moves within the
    // column. Right from the last button wraps to the first, and Left from the first wraps to the
    // last.
    QTest::keyClick(keep, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), none);
    QTest::keyClick(none, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), invert);
    QTest::keyClick(invert, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), keep);
    QTest::keyClick(keep, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), invert);
    // The last button used is where Tab comes back to.
    QCOMPARE(invert->focusPolicy(), Qt::TabFocus);
    QCOMPARE(keep->focusPolicy(), Qt::NoFocus);

    // Tab leaves the group for the next group's stop.
    QTest::keyClick(invert, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next);
    // Tab moved on to the Deleting group's stop.
    QVERIFY(demo.bar.Control("deleting")->isAncestorOf(next));

    // A disabled stop hands over, or Tab would skip the group.
    invert->setEnabled(false);
    // Disabling the stop holder gives TabFocus back to another button in the group.
    QCOMPARE(keep->focusPolicy(), Qt::TabFocus);
}

void TstRibbonBar::mnemonicsReachTabsAndButtons()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    demo.bar.activateWindow();
    // Alt shortcuts need the window to be active, not only exposed.
    QVERIFY(QTest::qWaitForWindowActive(&demo.bar));
    auto* scan = demo.bar.Control<TRibbonButton>("scan");
    QSignalSpy scanned(scan, &TRibbonButton::Triggered);

    QTest::keyClick(&demo.bar, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("view"));
    // A button on a page out of sight does not answer its key. A key presses a button at once
    // and releases it a moment later, as a click would.
    QTest::keyClick(&demo.bar, Qt::Key_S, Qt::AltModifier);
    // Alt+S on the View page reaches nothing: "scan" is on Home.
    QVERIFY(!scan->isDown());
    QTest::keyClick(&demo.bar, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));
    QTest::keyClick(&demo.bar, Qt::Key_S, Qt::AltModifier);
    // The button goes down at once, and Triggered follows later, so QTRY_COMPARE waits for it.
    QVERIFY(scan->isDown());
    QTRY_COMPARE(scanned.size(), 1);

    // New texts, as a change of language brings: keys and spoken names follow.
    scan->setText("S&uchen");
    demo.bar.SetPageText("view", "&Ansicht");
    // The spoken name follows the new text, without its ampersand.
    QCOMPARE(AccessibleName(scan), QStringLiteral("Suchen"));
    // Alt+U is the new key for "S&uchen", and Alt+A is the new key for "&Ansicht".
    QTest::keyClick(&demo.bar, Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(scanned.size(), 2);
    QTest::keyClick(&demo.bar, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("view"));
}

void TstRibbonBar::mnemonicsTakeFreeLetters_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("marked");
    // The first free letter of each text is marked, case-insensitively. "Home" takes H. "help"
    // cannot use h, so it takes e. "Hue" then takes u.
    QTest::newRow("first letters") << QStringList{"File", "Home", "View"}
                                   << QStringList{"&File", "&Home", "&View"};
    QTest::newRow("taken letter") << QStringList{"Home", "help", "Hue"}
                                  << QStringList{"&Home", "h&elp", "H&ue"};
    // A literal ampersand is doubled so that it is not read as a mark.
    QTest::newRow("ampersand kept") << QStringList{"Save & quit"}
                                    << QStringList{"&Save && quit"};
    // "ab" takes a and "Ba" takes B. "a-b" finds a and b taken and the dash is no letter, so it
    // stays unmarked, as does "--".
    QTest::newRow("nothing free") << QStringList{"ab", "Ba", "a-b", "--"}
                                  << QStringList{"&ab", "&Ba", "a-b", "--"};
}

void TstRibbonBar::mnemonicsTakeFreeLetters()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, marked);
    QCOMPARE(WithMnemonics(texts), marked);
}

void TstRibbonBar::tabWalksIntoTheRibbonOneStopPerGroup()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    demo.bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&demo.bar));
    // The walk starts on the application button, focused as if reached by Tab.
    demo.bar.ApplicationButton()->setFocus(Qt::TabFocusReason);
    QStringList walk;
    // 14 presses: the application button, the tab bar, the help button, nine group and editor
    // stops, and the application button again.
    for (int step = 0; step < 14; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // An editor's field stands for its ribbon control.
        while (focus->objectName().isEmpty() && focus->parentWidget() &&
               !qobject_cast<QTabBar*>(focus))
            focus = focus->parentWidget();
        // Empty names are recorded as empty. The application button comes out as "", at the start
        // and again at the end, which gives the leading and trailing spaces in the expected text.
        walk << (qobject_cast<QTabBar*>(focus) ? QStringLiteral("tabs") : focus->objectName());
        // Tab goes to the widget that really has focus, not to the ancestor named in the walk.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Buttons of a group share one stop; editors keep theirs, as they need the arrows. The
    // walk ends back on the application button: the window holds nothing else.
    QCOMPARE(walk.join(u' '), QStringLiteral(" tabs support mode minimum maximum pattern "
                                             "minimumUnit maximumUnit keepOne recycle backupTo "
                                             "language "));
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc include is there because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstRibbonBar)
#include "tst_ribbonbar.moc"
