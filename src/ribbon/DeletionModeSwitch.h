#pragma once

struct TAppConfig;

// The checked states of the two deletion-mode toggles.
struct TDeletionToggles
{
    bool AutoBackupChecked = false; // Cmd_autobackup
    bool RecycleChecked = false;    // Cmd_Rbin
};

// `Cmd_autobackup` or `Cmd_Rbin` switched to `checked`: stores AutoBackup and RecycleDelete
// and gives the states both toggles show then. Any other id changes nothing.
TDeletionToggles SwitchDeletionMode(TAppConfig& config, unsigned id, bool checked);
