#include "CommandUsage.h"

#include <cstdio>

QString MainUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli [--lang NAME] COMMAND [options]\n"
        "       twinscout-cli --help | --version\n"
        "commands:\n"
        "  scan [options] FOLDER...   find duplicate files (scan --help for options)\n"
        "  config                     show the data folder, the config file and the settings\n"
        "  cache [--clear]            show the digest cache (path, size, entries), or empty it\n"
        "  backups [--backup-dir DIR] list the backup archives (date, size, files)\n"
        "  restore [--keep-archive] ARCHIVE...\n"
        "                             put the files back, then move the archives to the trash\n"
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
    fputs(usage.toLocal8Bit().constData(), stdout);
    return 0;
}

int PrintUsageError(const QString& usage)
{
    fputs(usage.toLocal8Bit().constData(), stderr);
    return 2;
}
