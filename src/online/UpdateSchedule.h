#pragma once

#include "platform/DateTime.h"

// Whether the update check is due: `AutoUpdate` 0 after a day since `LastUpdate`, 1 after 7
// days, 2 after 30; 3 or any other value never.
bool UpdateCheckDue(int autoUpdate, TDateTime lastUpdate, TDateTime now);
