/*
 * Two commands for backup archives. RunBackupsCommand lists the archives of a given or configured
 * folder, oldest stamp first, one tab-separated line each. RunRestoreCommand takes --keep-archive
 * and archive paths and runs RestoreCheckedArchives, with callbacks that print each archive as it
 * is extracted and, when keeping, take over the Recycle step. It then reports files moved to the
 * trash, a failure, or the archives recycled.
 */
#include "BackupCommands.h"

#include "CommandConfig.h"
#include "CommandUsage.h"
#include "config/PublicFuns.h"
#include "config/TerminalText.h"
#include "removal/RestoreArchive.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <QDir>
#include <QFileInfo>

namespace {

void Print(FILE* to, const QString& text)
{
    // The text is converted to the local 8-bit encoding before it reaches the terminal.
    fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int RunBackupsCommand(const QStringList& arguments)
{
    if (AsksForHelp(arguments))
        return PrintHelp(BackupsUsage());
    QString folder;
    // Each argument must belong to a "--backup-dir DIR" pair; anything else, including a
    // --backup-dir with no value, is a usage error with status 2. When the pair repeats, the last
    // folder wins.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--backup-dir" && i + 1 < arguments.size())
            folder = arguments.at(++i);
        else
            return PrintUsageError(BackupsUsage());
    }
    if (folder.isEmpty())
        folder = CommandLineConfig().backPath;
    if (!QFileInfo(folder).isDir()) {
        Print(stderr,
              QStringLiteral("twinscout-cli: not a folder: %1\n").arg(EscapedFileName(folder)));
        return 1;
    }
    QList<TNodeData> list = ListBackupArchives(folder);
    std::sort(list.begin(), list.end(),
              [](const TNodeData& a, const TNodeData& b) { return a.stamp < b.stamp; });
    for (const TNodeData& archive : list) {
        // A negative item count is printed as "damaged" in place of a number.
        const QString count =
            archive.itemCount < 0 ? QStringLiteral("damaged") : QString::number(archive.itemCount);
        Print(stdout, QStringLiteral("%1\t%2\t%3\t%4\n")
                          .arg(archive.caption, FormatSize(archive.filesize), count,
                               EscapedFileName(archive.filename)));
    }
    return 0;
}

int RunRestoreCommand(const QStringList& arguments)
{
    if (AsksForHelp(arguments))
        return PrintHelp(RestoreUsage());
    bool keep = false;
    bool badUsage = false;
    QStringList archives;
    for (const QString& argument : arguments) {
        if (argument == u"--keep-archive")
            keep = true;
        else if (argument.startsWith(QLatin1Char('-')))
            badUsage = true;
        else
            archives.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    if (archives.isEmpty() || badUsage)
        return PrintUsageError(RestoreUsage());
    // Nothing in this function sets stop, so the restore is never asked to stop from here.
    std::atomic<bool> stop{false};
    TRestoreEvents events;
    events.Extracted = [](const QString& archive) {
        Print(stdout, QStringLiteral("restored: %1\n").arg(EscapedFileName(archive)));
    };
    if (keep)
        events.Recycle = [](const QStringList&) { return QStringList(); };
    const TRestoreReport report = RestoreCheckedArchives(archives, stop, events);
    // A file written there after the backup is not lost: the user learns where it went.
    for (const QString& path : report.replacedToTrash)
        Print(stdout, EscapedFileName(path) + QStringLiteral(": ") +
                          EscapedControls(ReplacedToTrashText(path)) + QLatin1Char('\n'));
    // A failed archive ends the command with status 1, and the recycled list is not printed.
    if (!report.failedArchive.isEmpty()) {
        Print(stderr, QStringLiteral("twinscout-cli: cannot restore %1: %2\n")
                          .arg(EscapedFileName(report.failedArchive),
                               EscapedControls(report.failure.error)));
        return 1;
    }
    for (const QString& archive : report.recycled)
        Print(stdout, QStringLiteral("moved to the trash: %1\n").arg(EscapedFileName(archive)));
    return 0;
}
