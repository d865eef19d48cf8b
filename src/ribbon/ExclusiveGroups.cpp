/*
 * Describes each radio-like set of ribbon toggles as a group: the command ids, the integer each
 * one stands for, and a pointer to the TAppConfig field they share. SwitchExclusiveToggle finds
 * the group of the toggled id and stores that item's value when it was turned on. It then reports
 * every item's checked state and the group's follow-up, for the window to apply.
 */
#include "ExclusiveGroups.h"

#include "config/AppConfig.h"
#include "RibbonCommandIds.h"
#include "search/Similarity.h"

using namespace RibbonIds;

// Built once on the first call; the static list lives for the program, so the group pointers that
// ExclusiveGroupOf hands out stay valid.
const QList<TExclusiveGroup>& ExclusiveGroups()
{
    // Keep values 3 and 0 are rules the menu does not offer.
    static const QList<TExclusiveGroup> groups = {
        {"CompareMode",
         &TAppConfig::CompareMode,
         {{Cmd_ComSize, 0},
          {Cmd_ComFast, 1},
          {Cmd_ComAll, 2},
          {Cmd_ComSizeOnly, 4},
          {Cmd_ComEmpty, 3},
          {Cmd_ComSimilar, 5}},
         tfNone},
        {"Similarity",
         &TAppConfig::Similarity,
         {{Item_Similarity_Strict, kSimilarityStrict},
          {Item_Similarity_Normal, kSimilarityNormal},
          {Item_Similarity_Loose, kSimilarityLoose}},
         tfNone},
        {"FontSize",
         &TAppConfig::FontSize,
         {{Item_font_Default, 0}, {item_font_large, 1}, {item_font_elarge, 2}},
         tfApplyFontStep},
        {"AutoUpdate",
         &TAppConfig::AutoUpdate,
         {{Item_Update_Daily, 0},
          {Item_Update_Weekly, 1},
          {Item_Update_Monthly, 2},
          {Item_Update_Never, 3}},
         tfNone},
        {"keep",
         &TAppConfig::keep,
         {{Cmd_Newest_Create, 1},
          {Cmd_Oldest_Create, 2},
          {Cmd_Newest_Modified, 4},
          {Cmd_Oldest_Modified, 5}},
         tfApplySelectionRule},
    };
    return groups;
}

const TExclusiveGroup* ExclusiveGroupOf(unsigned id)
{
    for (const TExclusiveGroup& group : ExclusiveGroups()) {
        for (const TExclusiveItem& item : group.Items) {
            if (item.Id == id)
                return &group;
        }
    }
    return nullptr;
}

TExclusiveToggle SwitchExclusiveToggle(TAppConfig& config, unsigned id, bool checked)
{
    TExclusiveToggle result;
    const TExclusiveGroup* group = ExclusiveGroupOf(id);
    if (!group)
        return result;
    result.Handled = true;
    result.FollowUp = group->FollowUp;
    // Example: turning Cmd_ComSizeOnly on stores CompareMode 4 and reports six pairs with only
    // that item true. Turning Cmd_ComFast off stores nothing and still reports it true.
    for (const TExclusiveItem& item : group->Items) {
        // Turned off, the item was the checked one: it is checked again and the setting
        // already holds its value.
        if (item.Id == id && checked)
            config.*group->Setting = item.Value;
        result.Checked.append({item.Id, item.Id == id});
    }
    return result;
}
