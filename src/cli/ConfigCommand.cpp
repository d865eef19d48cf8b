#include "ConfigCommand.h"

#include "CommandUsage.h"
#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"

#include <cstdio>

int RunConfigCommand(const QStringList& arguments)
{
    if (AsksForHelp(arguments))
        return PrintHelp(ConfigUsage());
    if (!arguments.isEmpty())
        return PrintUsageError(ConfigUsage());
    TAppConfig config;
    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(&LanguageTables());
    // Showing the settings changes nothing and reports nothing; the desktop program does that.
    environment.StartInstallReport = nullptr;
    LoadAppConfig(config, environment);
    QString text =
        QStringLiteral("# data folder: %1\n# config file: %2\n# log folder: %3\n"
                       "# language file: %4\n")
            .arg(EscapedFileName(config.DataPath), EscapedFileName(config.ConfigFile),
                 EscapedFileName(config.LogPath), EscapedFileName(LanguageTables().CurrentFile()));
    // The settings stay readable as the file holds them; only what would drive the terminal is
    // escaped, line by line.
    const QStringList lines = AppConfigText(config).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += EscapedControls(lines.at(i)) +
                (i + 1 < lines.size() ? QStringLiteral("\n") : QString());
    fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}
