#pragma once

#include "DeletionJob.h"

// The deletion job's backup step into `backupFolder`: the ticked files in the map's order, the
// backup codes sent to the window, the failure text riding with code 14.
TBackupStep BackupStepTo(const QString& backupFolder);
