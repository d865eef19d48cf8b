#pragma once

#include <QList>
#include <QPair>

struct TAppConfig;

// What the window runs after a toggle of a group, whether or not the setting changed.
enum TToggleFollowUp
{
    tfNone,
    tfApplyFontStep,      // the list takes the new font step
    tfApplySelectionRule, // the chosen rule ticks the rows at once
};

struct TExclusiveItem
{
    unsigned Id = 0;
    int Value = 0; // the setting's value while this item is checked
};

// Toggles that behave like radio buttons; the setting they share is a field of TAppConfig.
struct TExclusiveGroup
{
    const char* Name = "";
    int TAppConfig::*Setting = nullptr;
    QList<TExclusiveItem> Items;
    TToggleFollowUp FollowUp = tfNone;
};

// The compare modes, picture similarity, font sizes, update schedule and auto-select rules.
const QList<TExclusiveGroup>& ExclusiveGroups();
// The group a toggle belongs to; nullptr for any other command.
const TExclusiveGroup* ExclusiveGroupOf(unsigned id);

struct TExclusiveToggle
{
    bool Handled = false;                 // false: the id is in no group, nothing was done
    QList<QPair<unsigned, bool>> Checked; // every item of the group and its checked state
    TToggleFollowUp FollowUp = tfNone;
};

// A toggle of a group switched to `checked`. Turning an item on stores its value and unchecks
// the others; turning the checked item off checks it again and stores nothing, so one item
// always stays checked.
TExclusiveToggle SwitchExclusiveToggle(TAppConfig& config, unsigned id, bool checked);
