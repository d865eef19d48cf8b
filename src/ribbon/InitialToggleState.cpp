/*
 * Derives a toggle's starting check from the setting it shows. The three plain toggles read their
 * own flag, and a group item is checked when the group's field equals that item's value, so a
 * stored keep of 6 checks no keep item.
 */
#include "InitialToggleState.h"

#include "config/AppConfig.h"
#include "ExclusiveGroups.h"
#include "RibbonCommandIds.h"

bool InitiallyChecked(const TAppConfig& config, unsigned id)
{
    switch (id) {
    case RibbonIds::Cmd_Preview:
        return config.preview;
    case RibbonIds::Cmd_autobackup:
        return config.AutoBackup;
    case RibbonIds::Cmd_Rbin:
        return config.RecycleDelete;
    default:
        break;
    }
    const TExclusiveGroup* group = ExclusiveGroupOf(id);
    if (!group)
        return false;
    for (const TExclusiveItem& item : group->Items) {
        if (item.Id == id)
            return config.*group->Setting == item.Value;
    }
    return false;
}
