/*
 * Runs "undo-links". With --list alone, it prints the link journals found in the data folder.
 * Otherwise it undoes the links of each journal in turn, records them in the operation log, and
 * prints a status line per journal, plus any failure report, to standard error.
 */
#include "LinkCommands.h"

#include "app/OperationLog.h"
#include "CommandConfig.h"
#include "CommandUsage.h"
#include "config/TerminalText.h"
#include "removal/LinkJournal.h"
#include "removal/LinkReport.h"
#include "removal/LinkUndo.h"
#include "removal/RemovalReport.h"

#include <cstdio>
#include <QDir>
#include <QFileInfo>

namespace {

void Print(FILE* to, const QString& text)
{
    fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int RunUndoLinksCommand(const QStringList& arguments)
{
    // No arguments at all is a usage error (status 2); a help flag prints the help (status 0).
    if (AsksForHelp(arguments) || arguments.isEmpty())
        return arguments.isEmpty() ? PrintUsageError(UndoLinksUsage())
                                   : PrintHelp(UndoLinksUsage());
    const TAppConfig config = CommandLineConfig();
    // --list counts only when it is alone; next to journals it reaches the loop below as an option
    // and gives a usage error there.
    if (arguments == QStringList{QStringLiteral("--list")}) {
        for (const QString& journal : LinkJournals(TLinkJournal::FolderIn(config.DataPath)))
            Print(stdout, EscapedFileName(journal) + QLatin1Char('\n'));
        return 0;
    }
    TOperationLog log(config.LogPath);
    log.OpenLog();
    int status = 0;
    for (const QString& argument : arguments) {
        // Journals before the option have already been undone when the usage error returns.
        if (argument.startsWith(QLatin1Char('-')))
            return PrintUsageError(UndoLinksUsage());
        const QString journal = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
        const TUndoResult result = UndoLinks(journal, &log);
        Print(stderr, UndoStatusText(result.Restored, result.Summary) + QLatin1Char('\n'));
        if (!result.Summary.IsEmpty()) {
            QStringList lines =
                RemovalReportText(result.Summary, EscapedFileName, LinkFailedHeading())
                    .split(QLatin1Char('\n'));
            // Each line is escaped on its own, so the line breaks between lines stay while control
            // characters inside a line are escaped.
            for (QString& line : lines)
                line = EscapedControls(line);
            Print(stderr, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            // Any journal with failures makes the status 1, but the remaining journals are still
            // undone.
            status = 1;
        }
    }
    // A log that cannot be written is reported without changing the exit status.
    if (!log.CloseLog())
        Print(stderr, QStringLiteral("twinscout-cli: the log could not be written to %1\n")
                          .arg(EscapedFileName(config.LogPath)));
    return status;
}
