/*
 * Entry point of the command-line tool: it starts a Qt application without a window, raises the
 * open-file limit and takes any language option out of the arguments. It then selects a language
 * file and passes the remaining arguments to the handler named by the first word. Each handler's
 * return value becomes the exit status. A missing language value, an empty command line or an
 * unknown word prints the main usage as an error instead.
 */
#include "BackupCommands.h"
#include "CacheCommand.h"
#include "CommandUsage.h"
#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "ConfigCommand.h"
#include "LinkCommands.h"
#include "OpenCommand.h"
#include "ScanCommand.h"

#include <cstdio>
#include <QCoreApplication>
#include <QStringList>
#include <sys/resource.h>

namespace {

// The walk keeps one folder open per level of depth.
void RaiseOpenFileLimit()
{
    rlimit limit{};
    // Only the soft limit is raised, and only up to the hard limit the process already has; a
    // failed query or set leaves the limit as it was and the program goes on.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Takes "--lang NAME" (or "--lang=NAME") out of the arguments; false when its value is missing.
bool TakeLanguage(QStringList& arguments, QString* language)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Everything after "--" belongs to the command, so a "--lang" there is left in place.
        if (argument == u"--")
            break;
        if (argument.startsWith(QStringLiteral("--lang="))) {
            *language = argument.mid(7);
            arguments.removeAt(i);
            return !language->isEmpty();
        }
        if (argument == u"--lang") {
            // A "--lang" that is the last word has no value to take.
            if (i + 1 >= arguments.size())
                return false;
            *language = arguments.at(i + 1);
            arguments.remove(i, 2);
            return true;
        }
    }
    // No language option at all is not an error; `language` then stays empty.
    return true;
}

void SelectLanguage(const QString& chosen)
{
    TLanguageTables& tables = LanguageTables();
    // Order of preference: the option's value, then the Language key of Config.ini, then a guess
    // from the interface language code.
    QString language = chosen;
    if (language.isEmpty())
        language = ConfiguredLanguage(TConfigEnvironment::ForThisProgram(&tables));
    if (language.isEmpty())
        language = tables.DetectLanguage(UiLanguageCode());
    tables.SelectLanguageFile(language);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Twinscout"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TWINSCOUT_VERSION));
    RaiseOpenFileLimit();

    // mid(1) drops the program's own path, leaving the command word first.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString language;
    if (!TakeLanguage(arguments, &language)) {
        fputs("twinscout-cli: option --lang needs a value\n", stderr);
        return PrintUsageError(MainUsage());
    }
    // These usage errors are printed before a language is selected.
    if (arguments.isEmpty())
        return PrintUsageError(MainUsage());
    // Done before dispatch, so every command and the help text use the chosen language.
    SelectLanguage(language);
    const QString command = arguments.takeFirst();
    if (command == u"scan")
        return RunScanCommand(arguments);
    if (command == u"open")
        return RunOpenCommand(arguments);
    if (command == u"config")
        return RunConfigCommand(arguments);
    if (command == u"cache")
        return RunCacheCommand(arguments);
    if (command == u"backups")
        return RunBackupsCommand(arguments);
    if (command == u"restore")
        return RunRestoreCommand(arguments);
    if (command == u"undo-links")
        return RunUndoLinksCommand(arguments);
    if (command == u"--help" || command == u"-h" || command == u"help")
        return PrintHelp(MainUsage());
    if (command == u"--version") {
        printf("twinscout-cli %s\n", TWINSCOUT_VERSION);
        return 0;
    }
    // The unknown word is escaped before it is printed, so it cannot put raw control characters on
    // the terminal.
    fprintf(stderr, "twinscout-cli: unknown command: %s\n",
            EscapedFileName(command).toLocal8Bit().constData());
    return PrintUsageError(MainUsage());
}
