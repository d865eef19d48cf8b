/*
 * Holds the usage texts of twinscout-cli and its commands, and the helpers that print them. A
 * command first checks AsksForHelp, then passes its usage to PrintHelp (standard output, status 0)
 * or PrintUsageError (standard error, status 2). Each command returns that value as its exit
 * status.
 */
#include "CommandUsage.h"

#include <cstdio>

QString MainUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli [--lang NAME] COMMAND [options]\n"
        "       twinscout-cli --help | --version\n"
        "commands:\n"
        "  scan [options] FOLDER...   find duplicate files (scan --help for options)\n"
        "  open [options] FILE        list or act on a result saved by scan --save\n"
        "  config                     show the data folder, the config file and the settings\n"
        "  cache [--clear]            show the digest cache (path, size, entries), or empty it\n"
        "  backups [--backup-dir DIR] list the backup archives (date, size, files)\n"
        "  restore [--keep-archive] ARCHIVE...\n"
        "                             put the files back, then move the archives to the trash\n"
        "  undo-links [--list] JOURNAL...\n"
        "                             turn the links of a scan --link run back into copies\n"
        "options:\n"
        "  --lang NAME                texts from Languages/NAME.ini (default: as configured)\n"
        "  -h, --help                 this text; COMMAND --help shows a command's options\n"
        "  --version                  the program's version\n");
}

QString ConfigUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli config\n"
        "  shows the data folder, the config file, the log folder, the language file and the\n"
        "  settings in effect\n"
        "  -h, --help                 this text\n");
}

QString CacheUsage()
{
    return QStringLiteral("usage: twinscout-cli cache [--clear]\n"
                          "  shows the digest cache: its path, size and entries\n"
                          "  --clear                    empty the digest cache\n"
                          "  -h, --help                 this text\n");
}

QString BackupsUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli backups [--backup-dir DIR]\n"
        "  lists the backup archives: date, size, files, path\n"
        "  --backup-dir DIR           the folder to list (default: as configured)\n"
        "  -h, --help                 this text\n");
}

QString RestoreUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli restore [--keep-archive] ARCHIVE...\n"
        "  puts the files of each archive back where they were, then moves the archive to\n"
        "  the trash\n"
        "  --keep-archive             leave the archives where they are\n"
        "  -h, --help                 this text\n");
}

// JOURNAL and --list are separate forms here, matching RunUndoLinksCommand, which takes --list
// only when it is the sole argument.
QString UndoLinksUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli undo-links JOURNAL...\n"
        "       twinscout-cli undo-links --list\n"
        "  turns each link a scan --link run made back into a file of its own, with the\n"
        "  content and the replaced file's owner, mode, times and attributes; a path that no\n"
        "  longer holds the link the run made is left as it is\n"
        "  --list                     the journals of the runs, newest first\n"
        "  -h, --help                 this text\n");
}

// The scan stops at "--", so a path named "-h" after it is no help request; ["--", "-h"] gives
// false, while ["-h", "--"] gives true.
bool AsksForHelp(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--")
            return false;
        if (argument == u"--help" || argument == u"-h")
            return true;
    }
    return false;
}

int PrintHelp(const QString& usage)
{
    // Converted to the local 8-bit encoding to match the terminal.
    fputs(usage.toLocal8Bit().constData(), stdout);
    return 0;
}

int PrintUsageError(const QString& usage)
{
    fputs(usage.toLocal8Bit().constData(), stderr);
    // Status 2 marks bad usage, apart from the 1 that the commands return when an operation fails.
    return 2;
}
