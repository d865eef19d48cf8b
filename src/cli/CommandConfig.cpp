#include "CommandConfig.h"

// Loads the settings for the command line, with no language tables and with the install report
// switched off.
TAppConfig CommandLineConfig()
{
    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(nullptr);
    environment.StartInstallReport = nullptr;
    TAppConfig config;
    LoadAppConfig(config, environment);
    return config;
}
