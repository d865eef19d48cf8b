#include "StartArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// A local path for a path or a file:// URL; empty for a URL of another scheme.
QString LocalPath(const QString& argument)
{
    // "C:" style names do not occur here; anything with a scheme before "://" is a URL.
    if (argument.contains(QStringLiteral("://")) || argument.startsWith(u"file:")) {
        const QUrl url(argument);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    return argument;
}

} // namespace

QStringList FoldersFromArguments(const QStringList& paths, QStringList* rejected)
{
    QStringList folders;
    for (const QString& argument : paths) {
        const QString local = LocalPath(argument);
        const QFileInfo info(local);
        // A URL of another scheme arrives here empty; it is rejected under its original text, not
        // under the empty path.
        if (local.isEmpty() || !info.isDir()) {
            if (rejected)
                rejected->append(argument);
            continue;
        }
        // Cleaning the absolute path makes different spellings match, so the contains check keeps
        // each folder once; from /home, "a" and "./a/" both become "/home/a".
        const QString folder = QDir::cleanPath(info.absoluteFilePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QStringList ResultFilesFromArguments(const QStringList& paths)
{
    QStringList files;
    for (const QString& argument : paths) {
        const QString local = LocalPath(argument);
        const QFileInfo info(local);
        // The suffix test is case-sensitive, so "X.TSRESULT" is not taken.
        if (!local.isEmpty() && info.isFile() && local.endsWith(QStringLiteral(".tsresult")))
            files.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return files;
}

TStartArguments ParseStartArguments(const QStringList& arguments)
{
    TStartArguments parsed;
    QStringList paths;
    bool onlyPaths = false;
    for (const QString& argument : arguments) {
        // A lone "-" and every argument after "--" count as paths; "-- --scan" gives a path named
        // "--scan", not the option.
        if (onlyPaths || !argument.startsWith(QLatin1Char('-')) || argument == u"-")
            paths.append(argument);
        else if (argument == u"--")
            onlyPaths = true;
        else if (argument == u"--scan")
            parsed.Scan = true;
        else if (argument == u"--help" || argument == u"-h")
            parsed.Help = true;
        else if (argument == u"--version")
            parsed.Version = true;
        else
            parsed.UnknownOptions.append(argument);
    }
    parsed.ResultFiles = ResultFilesFromArguments(paths);
    QStringList rejected;
    parsed.Folders = FoldersFromArguments(paths, &rejected);
    // A result file is no folder, but it is taken.
    for (const QString& path : rejected) {
        // Each rejected path is tested on its own, so a path leaves Rejected only if it is itself
        // a result file.
        if (ResultFilesFromArguments({path}).isEmpty())
            parsed.Rejected.append(path);
    }
    return parsed;
}

QString StartUsage()
{
    return QStringLiteral(
        "usage: twinscout [--scan] [FOLDER...] [RESULT.tsresult]\n"
        "  FOLDER                     a folder (path or file:// URL) to choose for the search;\n"
        "                             files and missing paths are passed by with a warning\n"
        "  RESULT.tsresult            a saved result to open, as the disks hold it now\n"
        "  --scan                     search the given folders at once\n"
        "  -h, --help                 this text\n"
        "  --version                  the program's version\n"
        "A running copy takes the folders or the result over and comes to the front.\n");
}
