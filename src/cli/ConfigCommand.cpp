#include "ConfigCommand.h"

#include "config/AppConfig.h"
#include "config/LanguageTables.h"

#include <cstdio>

int RunConfigCommand(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        fputs("usage: twinscout-cli config\n", stderr);
        return 2;
    }
    TAppConfig config;
    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(&LanguageTables());
    // Showing the settings changes nothing and reports nothing; the desktop program does that.
    environment.StartInstallReport = nullptr;
    LoadAppConfig(config, environment);
    const QString text = QStringLiteral("# data folder: %1\n# config file: %2\n# log folder: %3\n"
                                        "# language file: %4\n")
                             .arg(config.DataPath, config.ConfigFile, config.LogPath,
                                  LanguageTables().CurrentFile()) +
                         AppConfigText(config);
    fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}
