// The ribbon kit: pages, groups and controls built by a caller, their names for screen
// readers, their signals, collapsing at narrow widths, contextual tabs and the colour picker.
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonPopup.h"
#include "ribbon/RibbonSpinner.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QtTest>

namespace {

QIcon Picture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

// A bar shaped like a duplicate finder's: wider than 800 px with every group expanded.
struct TDemoBar
{
    TDemoBar()
    {
        bar.SetApplicationText(QStringLiteral("&File"));
        bar.ApplicationMenu()->addAction(QStringLiteral("Exit"))->setObjectName("exit");
        bar.SetHelpButton("support", "Support Center", Picture(QStyle::SP_MessageBoxQuestion));

        TRibbonPage* home = bar.AddPage("home", "&Home");
        TRibbonGroup* search = home->AddGroup("search", "Search", Picture(QStyle::SP_FileIcon));
        TRibbonButton* mode =
            search->AddButton("mode", "Compare &mode", Picture(QStyle::SP_FileDialogContentsView),
                              TRibbonSize::Large, TRibbonButtonKind::DropDown);
        mode->AddMenuItem("mode.size", "Name and size", {}, true);
        mode->AddMenuItem("mode.exact", "Exact match", {}, true);
        search->AddButton("scan", "&Scan", Picture(QStyle::SP_BrowserReload), TRibbonSize::Large);

        TRibbonGroup* filter = home->AddGroup("filter", "Filter", Picture(QStyle::SP_DirIcon));
        filter->AddSpinner("minimum", "Mi&nimum:");
        filter->AddSpinner("maximum", "Ma&ximum:");
        filter->AddComboBox("pattern", "File filter:")->ComboBox()->addItems({"*.*", "*.jpg"});
        for (const char* id : {"minimumUnit", "maximumUnit"})
            filter->AddComboBox(QString::fromLatin1(id), QString())
                ->ComboBox()
                ->addItems({"Byte", "KB", "MB", "GB", "TB"});

        TRibbonGroup* select =
            home->AddGroup("select", "Select", Picture(QStyle::SP_DialogYesButton));
        TRibbonButton* keep =
            select->AddButton("keepOne", "&Keep one", Picture(QStyle::SP_DialogApplyButton),
                              TRibbonSize::Large, TRibbonButtonKind::Split);
        keep->AddMenuItem("keep.oldest", "Oldest created", {}, true);
        select->AddButton("selectNone", "Select &none", Picture(QStyle::SP_DialogResetButton),
                          TRibbonSize::Small);
        select->AddButton("invert", "Invert", Picture(QStyle::SP_BrowserReload),
                          TRibbonSize::Small);

        TRibbonGroup* deleting =
            home->AddGroup("deleting", "Deleting", Picture(QStyle::SP_TrashIcon));
        deleting->AddButton("recycle", "To the &recycle bin", Picture(QStyle::SP_TrashIcon),
                            TRibbonSize::Small, TRibbonButtonKind::Toggle);
        deleting->AddButton("backup", "Auto &backup", Picture(QStyle::SP_DriveHDIcon),
                            TRibbonSize::Small, TRibbonButtonKind::Toggle);
        deleting->AddComboBox("backupTo", "Backup to:");
        deleting->AddButton("browse", "Choose a folder", Picture(QStyle::SP_DirOpenIcon),
                            TRibbonSize::Large);

        TRibbonGroup* options =
            home->AddGroup("options", "Options", Picture(QStyle::SP_ComputerIcon));
        TRibbonGallery* language = options->AddGallery(
            "language", "&Language", Picture(QStyle::SP_DesktopIcon), TRibbonSize::Large);
        for (const char* name : {"English", "Deutsch", "Français", "日本語"})
            language->AddItem(QString::fromUtf8(name), Picture(QStyle::SP_FileIcon));
        language->SetMarked(0);
        options->AddButton("restore", "Restore files", Picture(QStyle::SP_DialogOpenButton),
                           TRibbonSize::Large);

        TRibbonPage* view = bar.AddPage("view", "&View");
        TRibbonGroup* colours = view->AddGroup("colours", "Group colour", {});
        colours
            ->AddColourPicker("colour1", "Colour &1", Picture(QStyle::SP_DriveDVDIcon),
                              TRibbonSize::Large)
            ->SetMoreColoursText("More colours...");
        colours->AddColourPicker("colour2", "Colour &2", Picture(QStyle::SP_DriveDVDIcon),
                                 TRibbonSize::Large);
        TRibbonGroup* preview = view->AddGroup("preview", "Preview", {});
        preview->AddButton("showPreview", "&Preview window", Picture(QStyle::SP_FileDialogInfoView),
                           TRibbonSize::Large, TRibbonButtonKind::Toggle);

        TRibbonPage* news = bar.AddContextualPage("news", "Newsletter");
        news->AddGroup("message", "Message", {})
            ->AddButton("readNews", "News", {}, TRibbonSize::Large);
    }

    bool Show(int width)
    {
        bar.resize(width, bar.sizeHint().height());
        bar.show();
        return QTest::qWaitForWindowExposed(&bar);
    }

    TRibbonBar bar;
};

QString AccessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every control of `controls` lies inside `area` of `frame` with at least the room it needs.
void VerifyUncut(const QList<QWidget*>& controls, QWidget* frame)
{
    for (QWidget* control : controls) {
        const QString name = control->objectName() + u'/' + control->accessibleName();
        QVERIFY2(control->isVisible(), qPrintable(name));
        const QRect place(control->mapTo(frame, QPoint(0, 0)), control->size());
        QVERIFY2(frame->rect().contains(place), qPrintable(name));
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(name));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(name));
    }
}

// The controls of `page` the user can see on the bar itself, not in a popup.
QList<QWidget*> ShownControls(TRibbonPage* page)
{
    QList<QWidget*> shown;
    for (TRibbonGroup* group : page->Groups()) {
        if (group->IsCollapsed())
            shown << group->CollapsedButton();
        else
            shown << group->Controls();
    }
    return shown;
}

} // namespace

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
    void narrowWidthCollapsesGroupsFromTheRight_data();
    void narrowWidthCollapsesGroupsFromTheRight();
    void pageResizedOutOfSightFitsWhenShown();
    void collapsedGroupPopupOpensAndEscapeCloses();
    void contextualPageHiddenUntilShown();
    void colourPickerEmitsChosenColour();
    void arrowsMoveInsideGroupTabStopsOncePerGroup();
    void mnemonicsReachTabsAndButtons();
    void tabWalksIntoTheRibbonOneStopPerGroup();
    void groupsFollowThePalette_data();
    void groupsFollowThePalette();
    void screenshot();
};

void TstRibbonBar::buildsPagesGroupsAndControls()
{
    TDemoBar demo;
    QCOMPARE(demo.bar.TabBar()->count(), 3);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));
    QCOMPARE(demo.bar.Page("view")->Groups().size(), 2);
    QVERIFY(demo.bar.Control<TRibbonSpinner>("minimum"));
    QVERIFY(demo.bar.Control<TRibbonGallery>("language"));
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
    QVERIFY(demo.Show(1600));
    QVERIFY(none->x() > keep->x());
    QCOMPARE(invert->x(), none->x());
    QVERIFY(invert->y() > none->y());
}

void TstRibbonBar::accessibleNamesAreVisibleTexts_data()
{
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
        QStringList heard{face->text(QAccessible::Name)};
        for (const auto& [label, relation] : face->relations(QAccessible::Label))
            heard << label->text(QAccessible::Name);
        QVERIFY2(heard.contains(name), qPrintable(heard.join(u'|')));
    }
}

void TstRibbonBar::tabsArePageTabs()
{
    TDemoBar demo;
    demo.bar.SetPageText("view", "&Ansicht");
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(demo.bar.TabBar());
    QVERIFY(tabs);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QStringList names;
    for (int i = 0; i < tabs->childCount(); ++i) {
        QAccessibleInterface* tab = tabs->child(i);
        if (tab->role() != QAccessible::PageTab)
            continue;
        names << tab->text(QAccessible::Name);
    }
    QCOMPARE(names.mid(0, 2), (QStringList{"Home", "Ansicht"}));
    QCOMPARE(AccessibleName(demo.bar.ApplicationButton()), QStringLiteral("File"));
}

void TstRibbonBar::buttonsEmitTheirSignals()
{
    TDemoBar demo;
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
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled[0][0].toBool(), true);
    QCOMPARE(toggled[1][0].toBool(), false);
    QCOMPARE(recycleTriggered.size(), 0);

    // A disabled control ignores the user; a tooltip is the caller's.
    scan->setEnabled(false);
    scan->setToolTip("Not yet");
    QTest::mouseClick(scan, Qt::LeftButton);
    QCOMPARE(scanned.size(), 1);
    QCOMPARE(scan->toolTip(), QStringLiteral("Not yet"));
}

void TstRibbonBar::editorsAndGalleryEmitTheirChoice()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    auto* minimum = demo.bar.Control<TRibbonSpinner>("minimum");
    minimum->SetRange(-1, 10240);
    QSignalSpy values(minimum, &TRibbonSpinner::ValueChanged);
    minimum->SpinBox()->setFocus();
    QTest::keyClick(minimum->SpinBox(), Qt::Key_Up);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0][0].toDouble(), 1.0);

    auto* unit = demo.bar.Control<TRibbonComboBox>("minimumUnit");
    QSignalSpy units(unit, &TRibbonComboBox::ItemChosen);
    unit->ComboBox()->setCurrentIndex(2);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units[0][0].toInt(), 2);

    auto* language = demo.bar.Control<TRibbonGallery>("language");
    QSignalSpy chosen(language, &TRibbonGallery::ItemChosen);
    QTest::mouseClick(language, Qt::LeftButton);
    QTRY_VERIFY(language->Popup()->isVisible());
    QTest::mouseClick(language->ItemButton(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), 2);
    QCOMPARE(language->Marked(), 2);
    QVERIFY(!language->ItemButton(0)->isChecked());
    QVERIFY(!language->Popup()->isVisible());
    language->SetMarked(-1);
    QCOMPARE(language->Marked(), -1);
}

void TstRibbonBar::narrowWidthCollapsesGroupsFromTheRight_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("800") << 800;
    QTest::newRow("640") << 640;
    QTest::newRow("all collapsed") << 0;
}

void TstRibbonBar::narrowWidthCollapsesGroupsFromTheRight()
{
    QFETCH(int, width);
    TDemoBar demo;
    TRibbonPage* home = demo.bar.Page("home");
    QVERIFY(home->sizeHint().width() > 800);
    if (width == 0)
        width = demo.bar.minimumSizeHint().width();
    QVERIFY(demo.Show(width));
    QCOMPARE(demo.bar.width(), width);

    VerifyUncut(ShownControls(home), &demo.bar);
    if (QTest::currentTestFailed())
        return;
    // Collapsed groups are the rightmost ones; their controls wait in their popup.
    const QList<TRibbonGroup*> groups = home->Groups();
    QVERIFY(groups.last()->IsCollapsed());
    bool collapsedSeen = false;
    for (TRibbonGroup* group : groups) {
        collapsedSeen = collapsedSeen || group->IsCollapsed();
        QCOMPARE(group->IsCollapsed(), collapsedSeen);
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
    QVERIFY(demo.bar.Control<TRibbonSpinner>("minimum"));
}

void TstRibbonBar::pageResizedOutOfSightFitsWhenShown()
{
    TRibbonBar bar;
    for (const char* page : {"first", "second"}) {
        const QString id = QString::fromLatin1(page);
        TRibbonPage* added = bar.AddPage(id, id);
        for (int g = 0; g < 6; ++g) {
            TRibbonGroup* group = added->AddGroup(id + QString::number(g), "Group", {});
            for (int b = 0; b < 3; ++b)
                group->AddButton(QStringLiteral("%1.%2.%3").arg(id).arg(g).arg(b), "Large button",
                                 Picture(QStyle::SP_DirIcon), TRibbonSize::Large);
        }
    }
    bar.resize(3000, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.resize(700, bar.height());
    bar.SetCurrentPage("second");
    VerifyUncut(ShownControls(bar.Page("second")), &bar);
    QVERIFY(bar.Page("second")->Groups().last()->IsCollapsed());
}

void TstRibbonBar::collapsedGroupPopupOpensAndEscapeCloses()
{
    TDemoBar demo;
    QVERIFY(demo.Show(demo.bar.minimumSizeHint().width()));
    auto* deleting = demo.bar.Control<TRibbonGroup>("deleting");
    QVERIFY(deleting->IsCollapsed());
    QCOMPARE(AccessibleName(deleting->CollapsedButton()), QStringLiteral("Deleting"));

    QTest::mouseClick(deleting->CollapsedButton(), Qt::LeftButton);
    TRibbonPopup* popup = deleting->Popup();
    QTRY_VERIFY(popup->isVisible());
    auto* recycle = demo.bar.Control<TRibbonButton>("recycle");
    QVERIFY(recycle->isVisible());
    QCOMPARE(recycle->window(), popup);
    // The keyboard is in the popup at once, on its first control.
    QCOMPARE(QApplication::focusWidget(), recycle);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());

    // Using a command in the popup closes it, as a menu would.
    QTest::mouseClick(deleting->CollapsedButton(), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    QSignalSpy browsed(demo.bar.Control<TRibbonButton>("browse"), &TRibbonButton::Triggered);
    QTest::mouseClick(demo.bar.Control("browse"), Qt::LeftButton);
    QCOMPARE(browsed.size(), 1);
    QVERIFY(!popup->isVisible());
}

void TstRibbonBar::contextualPageHiddenUntilShown()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1000));
    QVERIFY(!demo.bar.IsPageVisible("news"));
    QVERIFY(demo.bar.IsPageVisible("view"));
    demo.bar.SetCurrentPage("news");
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));

    demo.bar.SetPageVisible("news", true);
    QVERIFY(demo.bar.IsPageVisible("news"));
    QSignalSpy changed(&demo.bar, &TRibbonBar::CurrentPageChanged);
    demo.bar.SetCurrentPage("news");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toString(), QStringLiteral("news"));
    QVERIFY(demo.bar.Control("readNews")->isVisible());

    // Hiding the page in use leaves the user on the first page.
    demo.bar.SetPageVisible("news", false);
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
    QVERIFY(picker->MoreColoursButton()->isVisibleTo(picker->Popup()));
    QVERIFY(!other->MoreColoursButton()->isVisibleTo(other->Popup()));
    picker->SetColours({Qt::white, QColor(0xffe4c4), QColor(0x87cefa)});
    QSignalSpy chosen(picker, &TRibbonColourPicker::ColourChosen);
    QSignalSpy otherChosen(other, &TRibbonColourPicker::ColourChosen);

    QTest::mouseClick(picker, Qt::LeftButton);
    QTRY_VERIFY(picker->Popup()->isVisible());
    QCOMPARE(AccessibleName(picker->SwatchButton(2)), QStringLiteral("#87cefa"));
    QTest::mouseClick(picker->SwatchButton(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].value<QColor>(), QColor(0x87cefa));
    QCOMPARE(picker->Colour(), QColor(0x87cefa));
    QVERIFY(!picker->Popup()->isVisible());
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
    QCOMPARE(keep->focusPolicy(), Qt::TabFocus);
    QCOMPARE(none->focusPolicy(), Qt::NoFocus);

    demo.bar.activateWindow();
    keep->setFocus();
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
    QVERIFY(demo.bar.Control("deleting")->isAncestorOf(next));

    // A disabled stop hands over, or Tab would skip the group.
    invert->setEnabled(false);
    QCOMPARE(keep->focusPolicy(), Qt::TabFocus);
}

void TstRibbonBar::mnemonicsReachTabsAndButtons()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    demo.bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&demo.bar));
    auto* scan = demo.bar.Control<TRibbonButton>("scan");
    QSignalSpy scanned(scan, &TRibbonButton::Triggered);

    QTest::keyClick(&demo.bar, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("view"));
    // A button on a page out of sight does not answer its key. A key presses a button at once
    // and releases it a moment later, as a click would.
    QTest::keyClick(&demo.bar, Qt::Key_S, Qt::AltModifier);
    QVERIFY(!scan->isDown());
    QTest::keyClick(&demo.bar, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("home"));
    QTest::keyClick(&demo.bar, Qt::Key_S, Qt::AltModifier);
    QVERIFY(scan->isDown());
    QTRY_COMPARE(scanned.size(), 1);

    // New texts, as a change of language brings: keys and spoken names follow.
    scan->setText("S&uchen");
    demo.bar.SetPageText("view", "&Ansicht");
    QCOMPARE(AccessibleName(scan), QStringLiteral("Suchen"));
    QTest::keyClick(&demo.bar, Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(scanned.size(), 2);
    QTest::keyClick(&demo.bar, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(demo.bar.CurrentPage(), demo.bar.Page("view"));
}

void TstRibbonBar::tabWalksIntoTheRibbonOneStopPerGroup()
{
    TDemoBar demo;
    QVERIFY(demo.Show(1600));
    demo.bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&demo.bar));
    demo.bar.ApplicationButton()->setFocus(Qt::TabFocusReason);
    QStringList walk;
    for (int step = 0; step < 14; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // An editor's field stands for its ribbon control.
        while (focus->objectName().isEmpty() && focus->parentWidget() &&
               !qobject_cast<QTabBar*>(focus))
            focus = focus->parentWidget();
        walk << (qobject_cast<QTabBar*>(focus) ? QStringLiteral("tabs") : focus->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Buttons of a group share one stop; editors keep theirs, as they need the arrows. The
    // walk ends back on the application button: the window holds nothing else.
    QCOMPARE(walk.join(u' '), QStringLiteral(" tabs support mode minimum maximum pattern "
                                             "minimumUnit maximumUnit keepOne recycle backupTo "
                                             "language "));
}

void TstRibbonBar::groupsFollowThePalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xefefef) << QColor(0x101010);
    QTest::newRow("dark") << QColor(0x2a2a2e) << QColor(0xf0f0f0);
}

void TstRibbonBar::groupsFollowThePalette()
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
    const auto distance = [](QColor a, QColor b) { return qAbs(a.lightness() - b.lightness()); };
    // Inside the frame above the caption band, the group shows the window colour; the frame
    // line lies between window and text, nearer the window.
    const QColor inside =
        picture.pixelColor(picture.width() / 2, qRound(2 * picture.devicePixelRatio()));
    QVERIFY2(distance(inside, window) < 8, qPrintable(inside.name()));
    const QColor frame = picture.pixelColor(picture.width() / 2, 0);
    QVERIFY2(distance(frame, window) > 20, qPrintable(frame.name()));
    QVERIFY2(distance(frame, window) < distance(frame, text), qPrintable(frame.name()));
    // Popups are windows of their own, yet they wear the ribbon's palette.
    QCOMPARE(group->Popup()->palette().color(QPalette::Window), window);
    QCOMPARE(
        demo.bar.Control<TRibbonGallery>("language")->Popup()->palette().color(QPalette::Window),
        window);
}

void TstRibbonBar::screenshot()
{
    // Run by hand: TWINSCOUT_RIBBON_SHOTS=<folder> QT_SCALE_FACTOR=2 tst_ribbonbar screenshot
    const QString folder = qEnvironmentVariable("TWINSCOUT_RIBBON_SHOTS");
    if (folder.isEmpty())
        QSKIP("TWINSCOUT_RIBBON_SHOTS names no folder");
    TDemoBar demo;
    demo.bar.SetPageVisible("news", true);
    for (int width : {800, 1400}) {
        QVERIFY(demo.Show(width));
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
        for (const char* page : {"home", "view"}) {
            demo.bar.SetCurrentPage(QString::fromLatin1(page));
            QVERIFY(demo.bar.grab().save(QStringLiteral("%1/ribbon-%2-%3-x%4.png")
                                             .arg(folder, QString::fromLatin1(page))
                                             .arg(width)
                                             .arg(scale)));
        }
        auto* options = demo.bar.Control<TRibbonGroup>("options");
        if (options->IsCollapsed()) {
            demo.bar.SetCurrentPage("home");
            QTest::mouseClick(options->CollapsedButton(), Qt::LeftButton);
            QTRY_VERIFY(options->Popup()->isVisible());
            QVERIFY(options->Popup()->grab().save(
                QStringLiteral("%1/ribbon-popup-%2-x%3.png").arg(folder).arg(width).arg(scale)));
            options->Popup()->close();
        }
    }
    demo.bar.SetCurrentPage("view");
    auto* picker = demo.bar.Control<TRibbonColourPicker>("colour1");
    picker->SetColour(QColor(0x87cefa));
    QTest::mouseClick(picker, Qt::LeftButton);
    QTRY_VERIFY(picker->Popup()->isVisible());
    QVERIFY(picker->Popup()->grab().save(
        QStringLiteral("%1/ribbon-colours-x%2.png")
            .arg(folder, qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
    picker->Popup()->close();
}

QTEST_MAIN(TstRibbonBar)
#include "tst_ribbonbar.moc"
