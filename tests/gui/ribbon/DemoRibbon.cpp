/*
 * Builds the one ribbon that every test uses and supplies the helpers that inspect it. The bar has
 * a Home page with five groups, a View page with two groups and a Newsletter contextual page.
 * Tests reach each control through the string id given here, so changing an id or an ampersand
 * here changes what the tests look up and which Alt keys they press. Construct a TDemoBar, then
 * call Show before any check that depends on layout, such as positions, visibility or focus.
 */
#include "DemoRibbon.h"

#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonSpinner.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QtTest>

// Icons come from the running application's style, so the demo needs no image files.
QIcon Picture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

TDemoBar::TDemoBar()
{
    // An ampersand marks the mnemonic letter. The tests expect it dropped from the spoken name and
    // still pressable with Alt, as with "&File" becoming "File".
    bar.SetApplicationText(QStringLiteral("&File"));
    // The menu action's object name makes it findable through MenuItem("exit").
    bar.ApplicationMenu()->addAction(QStringLiteral("Exit"))->setObjectName("exit");
    bar.SetHelpButton("support", "Support Center", Picture(QStyle::SP_MessageBoxQuestion));

    TRibbonPage* home = bar.AddPage("home", "&Home");
    TRibbonGroup* search = home->AddGroup("search", "Search", Picture(QStyle::SP_FileIcon));
    // A drop-down button with two menu items. The fourth argument of AddMenuItem is true for each
    // item, and the tests expect such items to be checkable.
    TRibbonButton* mode =
        search->AddButton("mode", "Compare &mode", Picture(QStyle::SP_FileDialogContentsView),
                          TRibbonSize::Large, TRibbonButtonKind::DropDown);
    mode->AddMenuItem("mode.size", "Name and size", {}, true);
    mode->AddMenuItem("mode.exact", "Exact match", {}, true);
    // Together with "mode", this button shares the single Tab stop of the search group.
    search->AddButton("scan", "&Scan", Picture(QStyle::SP_BrowserReload), TRibbonSize::Large);

    TRibbonGroup* filter = home->AddGroup("filter", "Filter", Picture(QStyle::SP_DirIcon));
    filter->AddSpinner("minimum", "Mi&nimum:");
    filter->AddSpinner("maximum", "Ma&ximum:");
    filter->AddComboBox("pattern", "File filter:")->ComboBox()->addItems({"*.*", "*.jpg"});
    // Both unit boxes have no label text and the same five units, so index 2 is "MB" in each.
    for (const char* id : {"minimumUnit", "maximumUnit"})
        filter->AddComboBox(QString::fromLatin1(id), QString())
            ->ComboBox()
            ->addItems({"Byte", "KB", "MB", "GB", "TB"});

    TRibbonGroup* select = home->AddGroup("select", "Select", Picture(QStyle::SP_DialogYesButton));
    // A split button: the tests click its left edge to trigger it, away from the arrow part.
    TRibbonButton* keep =
        select->AddButton("keepOne", "&Keep one", Picture(QStyle::SP_DialogApplyButton),
                          TRibbonSize::Large, TRibbonButtonKind::Split);
    keep->AddMenuItem("keep.oldest", "Oldest created", {}, true);
    // The two small buttons after the large one stack in one column; the layout test checks this
    // at a width of 1600.
    select->AddButton("selectNone", "Select &none", Picture(QStyle::SP_DialogResetButton),
                      TRibbonSize::Small);
    select->AddButton("invert", "Invert", Picture(QStyle::SP_BrowserReload), TRibbonSize::Small);

    TRibbonGroup* deleting = home->AddGroup("deleting", "Deleting", Picture(QStyle::SP_TrashIcon));
    // Toggle buttons report Toggled rather than Triggered.
    deleting->AddButton("recycle", "To the &recycle bin", Picture(QStyle::SP_TrashIcon),
                        TRibbonSize::Small, TRibbonButtonKind::Toggle);
    deleting->AddButton("backup", "Auto &backup", Picture(QStyle::SP_DriveHDIcon),
                        TRibbonSize::Small, TRibbonButtonKind::Toggle);
    // This combo box has no items.
    deleting->AddComboBox("backupTo", "Backup to:");
    deleting->AddButton("browse", "Choose a folder", Picture(QStyle::SP_DirOpenIcon),
                        TRibbonSize::Large);

    TRibbonGroup* options = home->AddGroup("options", "Options", Picture(QStyle::SP_ComputerIcon));
    TRibbonGallery* language = options->AddGallery(
        "language", "&Language", Picture(QStyle::SP_DesktopIcon), TRibbonSize::Large);
    // The last two names are not ASCII and go through fromUtf8, so this source must stay UTF-8
    // encoded.
    for (const char* name : {"English", "Deutsch", "Français", "日本語"})
        language->AddItem(QString::fromUtf8(name), Picture(QStyle::SP_FileIcon));
    // Item 0 starts marked. The gallery test expects the mark to move away from it once item 2 is
    // chosen.
    language->SetMarked(0);
    options->AddButton("restore", "Restore files", Picture(QStyle::SP_DialogOpenButton),
                       TRibbonSize::Large);

    TRibbonPage* view = bar.AddPage("view", "&View");
    TRibbonGroup* colours = view->AddGroup("colours", "Group colour", {});
    // Only colour1 gets a "More colours" text. The tests expect colour2's button for this to stay
    // hidden.
    colours
        ->AddColourPicker("colour1", "Colour &1", Picture(QStyle::SP_DriveDVDIcon),
                          TRibbonSize::Large)
        ->SetMoreColoursText("More colours...");
    colours->AddColourPicker("colour2", "Colour &2", Picture(QStyle::SP_DriveDVDIcon),
                             TRibbonSize::Large);
    TRibbonGroup* preview = view->AddGroup("preview", "Preview", {});
    preview->AddButton("showPreview", "&Preview window", Picture(QStyle::SP_FileDialogInfoView),
                       TRibbonSize::Large, TRibbonButtonKind::Toggle);

    // A contextual page has a tab but is hidden until SetPageVisible shows it.
    TRibbonPage* news = bar.AddContextualPage("news", "Newsletter");
    news->AddGroup("message", "Message", {})->AddButton("readNews", "News", {}, TRibbonSize::Large);
}

// Height comes from the size hint, so only the width varies between tests. The result is false if
// the window is not exposed within QTest's default timeout.
bool TDemoBar::Show(int width)
{
    bar.resize(width, bar.sizeHint().height());
    bar.show();
    return QTest::qWaitForWindowExposed(&bar);
}

// Returns an empty string when Qt has no accessible interface for the object.
QString AccessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// A failed QVERIFY2 returns from this helper only. A caller that must stop can check
// QTest::currentTestFailed() afterwards. Each failure message names the control by its objectName,
// a slash and its accessibleName.
void VerifyUncut(const QList<QWidget*>& controls, QWidget* frame)
{
    for (QWidget* control : controls) {
        const QString name = control->objectName() + u'/' + control->accessibleName();
        QVERIFY2(control->isVisible(), qPrintable(name));
        // mapTo requires `frame` to be an ancestor of `control`. The rectangle is then in frame
        // coordinates and can be compared with frame->rect().
        const QRect place(control->mapTo(frame, QPoint(0, 0)), control->size());
        QVERIFY2(frame->rect().contains(place), qPrintable(name));
        // A control squeezed below its minimum size hint counts as cut, even when it lies fully
        // inside the frame.
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(name));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(name));
    }
}

QList<QWidget*> ShownControls(TRibbonPage* page)
{
    QList<QWidget*> shown;
    for (TRibbonGroup* group : page->Groups()) {
        // A collapsed group shows only its button on the bar, and its controls live in the popup.
        // So the button is listed instead of the group's controls.
        if (group->IsCollapsed())
            shown << group->CollapsedButton();
        else
            shown << group->Controls();
    }
    return shown;
}
