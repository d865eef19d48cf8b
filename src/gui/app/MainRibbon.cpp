/*
 * Builds the ribbon bar from the command table. Each top entry under kRibbonTabs becomes a page,
 * and a contextual tab group adds its tabs as contextual pages. Each child of a page becomes a
 * group, and each child of a group becomes a control whose kind follows the command's Control
 * value. The help button and the application menu come last. Each widget or action takes its
 * command's name as its object name. The setters below use RibbonPlaceOf to find a command's page,
 * control or menu entry again, and change whichever of widget or action it returns.
 */
#include "MainRibbon.h"

#include "RibbonIcons.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonSpinner.h"
#include "ribbon/RibbonText.h"

#include <QAbstractButton>
#include <QMenu>

using namespace RibbonIds;

namespace {

// Only the two deletion toggles sit small, three high with the backup folder beside them;
// every other button takes a column of its own.
bool IsSmall(unsigned id)
{
    return id == Cmd_Rbin || id == Cmd_autobackup;
}

// A number and its unit belong side by side: the units get a column of their own, and the
// file filter one after them.
bool StartsColumn(unsigned id)
{
    return id == Cmd_CbbSize || id == Cmd_Filter;
}

// The table holds design labels as UTF-8 bytes, and every caption built here goes through this
// conversion.
QString Design(const TRibbonCommand& command)
{
    return QString::fromUtf8(command.DesignLabel);
}

// The entries of a split or drop-down button's menu; toggles are checkable.
void AddMenuEntries(QMenu* menu, const TRibbonCommand& owner)
{
    // The command's name becomes the action's object name, the key that name lookups on the bar
    // are given later.
    for (const TRibbonCommand* entry : RibbonChildren(owner.NameText())) {
        QAction* action = menu->addAction(RibbonCommandIcon(entry->NameText()), Design(*entry));
        action->setObjectName(entry->NameText());
        action->setCheckable(entry->Control == rcToggle);
    }
}

void AddControl(TRibbonGroup& group, const TRibbonCommand& command)
{
    const QString name = command.NameText();
    const QIcon icon = RibbonCommandIcon(name);
    // Size and column do not depend on the kind. Cmd_Rbin is a toggle and is built as a small
    // toggle button. Cmd_CbbSize is not small, but it still opens a new column.
    const TRibbonSize size = IsSmall(command.Id) ? TRibbonSize::Small : TRibbonSize::Large;
    // The column break comes before the control is added, so this control heads the new column.
    if (StartsColumn(command.Id))
        group.StartColumn();
    switch (command.Control) {
    case rcButton:
        group.AddButton(name, Design(command), icon, size);
        break;
    case rcToggle:
        group.AddButton(name, Design(command), icon, size, TRibbonButtonKind::Toggle);
        break;
    case rcSplitButtonPart:
    // Split and drop-down buttons differ only in their kind: both get their menu from the
    // command's children.
    case rcDropDownButton: {
        TRibbonButton* button = group.AddButton(name, Design(command), icon, size,
                                                command.Control == rcSplitButtonPart
                                                    ? TRibbonButtonKind::Split
                                                    : TRibbonButtonKind::DropDown);
        AddMenuEntries(button->Menu(), command);
        break;
    }
    case rcSpinner:
        group.AddSpinner(name, Design(command));
        break;
    case rcComboBox:
        // Only the combo box's label is trimmed of surrounding white space. Every other control
        // gets it as stored.
        group.AddComboBox(name, Design(command).trimmed());
        break;
    case rcGallery:
        group.AddGallery(name, Design(command), icon, size);
        break;
    case rcColorPicker:
        group.AddColourPicker(name, Design(command), icon, size);
        break;
    // Tabs, tab groups and groups are built by AddPage and BuildMainRibbon, not here. Met as a
    // control, they add nothing.
    case rcTab:
    case rcContextualTabGroup:
    case rcGroup:
        break;
    }
}

// A collapsed group shows its own picture, else that of its first control with one.
QIcon GroupIcon(const TRibbonCommand& group)
{
    // The test sits at the top of the loop, so a group with its own picture never looks at its
    // controls. Take a group with none whose children are A without a picture and B with one: A is
    // tried and gives null, then B's picture is taken, and the next pass stops.
    QIcon icon = RibbonCommandIcon(group.NameText());
    for (const TRibbonCommand* control : RibbonChildren(group.NameText())) {
        if (!icon.isNull())
            break;
        icon = RibbonCommandIcon(control->NameText());
    }
    return icon;
}

void AddPage(TRibbonBar& bar, const TRibbonCommand& tab, bool contextual)
{
    const QString name = tab.NameText();
    TRibbonPage* page = contextual ? bar.AddContextualPage(name, Design(tab))
                                   : bar.AddPage(name, Design(tab));
    // Two levels under the tab: its children are groups, and their children are the controls.
    for (const TRibbonCommand* groupCommand : RibbonChildren(name)) {
        TRibbonGroup* group = page->AddGroup(groupCommand->NameText(), Design(*groupCommand),
                                             GroupIcon(*groupCommand));
        for (const TRibbonCommand* control : RibbonChildren(groupCommand->NameText()))
            AddControl(*group, *control);
    }
}

void BuildApplicationMenu(TRibbonBar& bar)
{
    QMenu* menu = bar.ApplicationMenu();
    menu->setToolTipsVisible(true);
    // The separator test keeps a separator from heading the menu when the first place adds
    // nothing.
    for (const char* place : {kApplicationMenu1, kApplicationMenu2, kApplicationMenu3}) {
        if (!menu->isEmpty())
            menu->addSeparator();
        for (const TRibbonCommand* command : RibbonChildren(QString::fromLatin1(place))) {
            const QIcon icon = RibbonCommandIcon(command->NameText());
            if (command->Control == rcSplitButtonPart) {
                // A menu has no split entries: the button part opens its menu and does
                // nothing of its own, as the command table asks of it.
                QMenu* sub = menu->addMenu(icon, Design(*command));
                sub->setToolTipsVisible(true);
                // The submenu's own action carries the command name, so a name lookup finds the
                // entry that opens the submenu.
                sub->menuAction()->setObjectName(command->NameText());
                AddMenuEntries(sub, *command);
            } else {
                menu->addAction(icon, Design(*command))->setObjectName(command->NameText());
            }
        }
    }
}

// Take tooltip "Save" and description "Saves the list": the result is "Save", a line break, then
// "Saves the list". An empty description, or one equal to the tooltip, leaves the tooltip alone.
QString TooltipText(const TRibbonCommand& command, const QString& tooltip)
{
    const QString description = QString::fromUtf8(command.DesignDescription);
    if (description.isEmpty() || description == tooltip)
        return tooltip;
    return tooltip + QLatin1Char('\n') + description;
}

} // namespace

void BuildMainRibbon(TRibbonBar& bar)
{
    // Only tabs and contextual tab groups count at the top level. Any other kind of entry there is
    // passed over.
    for (const TRibbonCommand* top : RibbonChildren(QString::fromLatin1(kRibbonTabs))) {
        if (top->Control == rcTab) {
            AddPage(bar, *top, false);
        } else if (top->Control == rcContextualTabGroup) {
            for (const TRibbonCommand* tab : RibbonChildren(top->NameText()))
                AddPage(bar, *tab, true);
        }
    }
    for (const TRibbonCommand* help : RibbonChildren(QString::fromLatin1(kHelpButton)))
        bar.SetHelpButton(help->NameText(), Design(*help), RibbonCommandIcon(help->NameText()));
    BuildApplicationMenu(bar);
}

// A tab is looked up as a page first. Any other command is looked up as a bar control, and only
// then as a menu entry, so a widget wins over a menu item of the same name.
TRibbonPlace RibbonPlaceOf(const TRibbonBar& bar, const TRibbonCommand& command)
{
    const QString name = command.NameText();
    if (command.Control == rcTab)
        return {bar.Page(name), nullptr};
    if (QWidget* widget = bar.Control(name))
        return {widget, nullptr};
    return {nullptr, bar.MenuItem(name)};
}

void SetRibbonCommandText(TRibbonBar& bar, const TRibbonCommand& command, const QString& label,
                          const QString& tooltip)
{
    // A menu entry takes its text and tooltip directly and ends the call, so none of the widget
    // branches run for it.
    const TRibbonPlace place = RibbonPlaceOf(bar, command);
    const QString tip = TooltipText(command, tooltip);
    if (place.Action) {
        place.Action->setText(label);
        place.Action->setToolTip(tip);
        return;
    }
    if (!place.Widget)
        return;
    // A tab's text goes through the bar rather than the page widget. The page widget still gets
    // the tooltip below.
    if (command.Control == rcTab) {
        bar.SetPageText(command.NameText(), label);
    } else if (auto* group = qobject_cast<TRibbonGroup*>(place.Widget)) {
        group->SetCaption(label);
    } else if (auto* spinner = qobject_cast<TRibbonSpinner*>(place.Widget)) {
        spinner->SetText(label);
    } else if (auto* combo = qobject_cast<TRibbonComboBox*>(place.Widget)) {
        combo->SetText(label);
    } else if (auto* button = qobject_cast<TRibbonButton*>(place.Widget)) {
        // The help button shows its picture only; its text is still what a reader hears.
        button->setText(label);
        button->setAccessibleName(RibbonSpokenText(label));
    }
    place.Widget->setToolTip(tip);
}

void SetRibbonCommandEnabled(TRibbonBar& bar, const TRibbonCommand& command, bool enabled)
{
    const TRibbonPlace place = RibbonPlaceOf(bar, command);
    // Of the two places, the action is used when there is one, otherwise the widget.
    if (place.Action)
        place.Action->setEnabled(enabled);
    else if (place.Widget)
        place.Widget->setEnabled(enabled);
}

void SetRibbonCommandIcon(TRibbonBar& bar, const TRibbonCommand& command, const QIcon& icon)
{
    const TRibbonPlace place = RibbonPlaceOf(bar, command);
    // Only actions and widgets that are QAbstractButton take an icon. Any other place is left as
    // it is.
    if (place.Action)
        place.Action->setIcon(icon);
    else if (auto* button = qobject_cast<QAbstractButton*>(place.Widget))
        button->setIcon(icon);
}

void SetRibbonChecked(TRibbonBar& bar, unsigned id, bool checked)
{
    const TRibbonCommand* command = FindRibbonCommand(id);
    // An id missing from the table changes nothing.
    if (!command)
        return;
    const TRibbonPlace place = RibbonPlaceOf(bar, *command);
    // Handlers listen to the user's clicks only, so showing a state runs none of them.
    if (place.Action)
        place.Action->setChecked(checked);
    else if (auto* button = qobject_cast<TRibbonButton*>(place.Widget))
        button->setChecked(checked);
}

bool RibbonChecked(const TRibbonBar& bar, unsigned id)
{
    const TRibbonCommand* command = FindRibbonCommand(id);
    // An unknown id, or a widget that is not a TRibbonButton, reads as unchecked.
    if (!command)
        return false;
    const TRibbonPlace place = RibbonPlaceOf(bar, *command);
    if (place.Action)
        return place.Action->isChecked();
    auto* button = qobject_cast<TRibbonButton*>(place.Widget);
    return button && button->isChecked();
}
