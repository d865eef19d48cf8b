#pragma once

#include "config/AppConfig.h"

// Config.ini as the command line reads it: the settings only; the install report is the
// desktop program's to send.
TAppConfig CommandLineConfig();
