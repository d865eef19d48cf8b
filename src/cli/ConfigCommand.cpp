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
    LoadAppConfig(config, TConfigEnvironment::ForThisProgram(&LanguageTables()));
    const QString text = QStringLiteral("# data folder: %1\n# config file: %2\n# log folder: %3\n"
                                        "# language file: %4\n")
                             .arg(config.DataPath, config.ConfigFile, config.LogPath,
                                  LanguageTables().CurrentFile()) +
                         AppConfigText(config);
    fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}
