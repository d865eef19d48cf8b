#pragma once

#include "config/AppConfig.h"
#include "config/LanguageTables.h"

// Settings beside `executableFolder` or in `appDataFolder` (both with "/"), the program's
// languages, and a fixed install id: a window or load that touches nothing of the machine's.
inline TConfigEnvironment TestEnvironment(const QString& executableFolder,
                                          const QString& appDataFolder)
{
    TConfigEnvironment environment;
    environment.ExecutableFolder = executableFolder;
    environment.AppDataDir = appDataFolder;
    environment.Languages = &LanguageTables();
    environment.UiLanguageCode = QStringLiteral("0409");
    environment.ReadSetupGuid = [] { return QStringLiteral("{TEST}"); };
    environment.WriteSetupGuid = [](const QString&) { return true; };
    return environment;
}
