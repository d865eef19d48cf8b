#include "DeletionModeSwitch.h"

#include "config/AppConfig.h"
#include "RibbonCommandIds.h"

TDeletionToggles SwitchDeletionMode(TAppConfig& config, unsigned id, bool checked)
{
    if (id == RibbonIds::Cmd_autobackup) {
        // The backup is only made before removal for good, so it rules out the trash.
        config.AutoBackup = checked;
        config.RecycleDelete = !checked;
    } else if (id == RibbonIds::Cmd_Rbin) {
        if (checked)
            config.AutoBackup = false;
        // Off leaves the backup as it was; with both off, files still go to the trash.
        config.RecycleDelete = checked;
    }
    // Each toggle shows its own setting, so both on (only ever read from Config.ini) shows
    // as such until one of them is switched.
    return {config.AutoBackup, config.RecycleDelete};
}
