#pragma once

#include "RibbonCommandIds.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <span>

// The kind of control that shows a command.
enum TRibbonControl
{
    rcButton,
    rcSplitButtonPart, // the button part of a split button; its menu holds further commands
    rcDropDownButton,  // opens a menu of further commands
    rcToggle,
    rcSpinner,
    rcComboBox,
    rcGallery, // a drop-down list of items with pictures
    rcColorPicker,
    rcTab,
    rcContextualTabGroup,
    rcGroup,
};

// The command class that serves a command once bound; ccNone for layout and for the commands
// that get no binding (drop-down buttons, the help and export split-button parts).
enum TRibbonCommandClass
{
    ccNone,
    ccAction,
    ccBoolean,
    ccDecimal,
    ccCollection,
    ccColorAnchor,
};

// A text fetched from the language tables at run time; empty Key: none.
struct TRibbonText
{
    const char* Section = "";
    const char* Key = "";
    const char* Default = "";

    bool IsSet() const { return *Key != 0; }
    // The text in the current language.
    QString Translated() const;
};

// Containers that have no name in the markup; every other container is the named command
// it sits in (a tab, a group, a drop-down button, or the button part of a split button,
// standing for that split button's menu).
inline constexpr const char* kRibbonTabs = "Tabs";
inline constexpr const char* kHelpButton = "HelpButton";
inline constexpr const char* kApplicationMenu1 = "ApplicationMenu/1";
inline constexpr const char* kApplicationMenu2 = "ApplicationMenu/2";
inline constexpr const char* kApplicationMenu3 = "ApplicationMenu/3";

// One command of the ribbon markup.
struct TRibbonCommand
{
    unsigned Id = 0;
    const char* Name = "";
    TRibbonControl Control = rcButton;
    TRibbonCommandClass CommandClass = ccNone;
    const char* Parent = "";      // the container it sits in (see above)
    int Position = 0;             // its place in that container, from 0, left to right or top down
    const char* DesignLabel = ""; // the markup's English label
    const char* DesignDescription = ""; // stays English in every language
    TRibbonText Label;                  // replaces the design label at run time
    TRibbonText Tooltip;                // the tooltip title

    QString NameText() const { return QString::fromLatin1(Name); }
};

// Every command of the markup, in id order.
std::span<const TRibbonCommand> RibbonCommands();
// nullptr when there is no such command.
const TRibbonCommand* FindRibbonCommand(unsigned id);
const TRibbonCommand* FindRibbonCommand(QStringView name);
// The commands a container holds, in their order.
QList<const TRibbonCommand*> RibbonChildren(QStringView parent);
