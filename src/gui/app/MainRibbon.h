#pragma once

#include "ribbon/CommandTable.h"

#include <QString>

class QAction;
class QIcon;
class QWidget;
class TRibbonBar;

// Builds the window's pages, groups, controls and menus from the command table, each under its
// command's name and with its design label and picture; the window then binds and translates
// them. The contextual tab starts hidden.
void BuildMainRibbon(TRibbonBar& bar);

// What shows a command on the ribbon: a widget (page, group, button, spinner, combo box,
// gallery, colour picker) or a menu entry. Both null for a command without a place of its own
// (the contextual tab group shows through its tab).
struct TRibbonPlace
{
    QWidget* Widget = nullptr;
    QAction* Action = nullptr;
};
TRibbonPlace RibbonPlaceOf(const TRibbonBar& bar, const TRibbonCommand& command);

// The label and tooltip a command shows; the tooltip also carries the English description.
void SetRibbonCommandText(TRibbonBar& bar, const TRibbonCommand& command, const QString& label,
                          const QString& tooltip);
void SetRibbonCommandEnabled(TRibbonBar& bar, const TRibbonCommand& command, bool enabled);
void SetRibbonCommandIcon(TRibbonBar& bar, const TRibbonCommand& command, const QIcon& icon);
// A toggle's checked state, shown without running its handler.
void SetRibbonChecked(TRibbonBar& bar, unsigned id, bool checked);
bool RibbonChecked(const TRibbonBar& bar, unsigned id);
