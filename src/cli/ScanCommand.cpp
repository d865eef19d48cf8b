#include "ScanCommand.h"

#include "app/ScanSummary.h"
#include "CommandConfig.h"
#include "CommandUsage.h"
#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TerminalText.h"
#include "config/TextFormat.h"
#include "ErrorLine.h"
#include "export/ExportTarget.h"
#include "ExportOutput.h"
#include "folders/FolderComparison.h"
#include "OpenCommand.h"
#include "RemovalStep.h"
#include "ResultWriter.h"
#include "ScanMonitor.h"
#include "ScanOptions.h"
#include "search/DigestCache.h"
#include "search/SearchHolper.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int signal)
{
    gInterrupted = 1;
    std::signal(signal, SIG_DFL); // a second one ends the program at once
}

// Everything the search passed by, one line each, so that nobody takes the groups for all
// the copies there are.
void PrintSkipped(const QList<TSkippedPath>& skipped)
{
    for (const TSkippedPath& entry : skipped)
        fprintf(stderr, "twinscout-cli: %s: %s\n",
                EscapedControls(SkipReasonText(entry)).toLocal8Bit().constData(),
                EscapedControls(entry.Path).toLocal8Bit().constData());
    if (!skipped.isEmpty())
        PrintError(FormatText(
            Translate(QStringLiteral("Message"), QStringLiteral("SkippedCount"),
                      QStringLiteral("%d item(s) could not be searched; copies there are not "
                                     "in the result.")),
            {QString::number(skipped.size())}));
}

// The folders that can be listed, as absolute paths; the others are reported and counted.
QStringList ReadableFolders(const QStringList& folders, int* dropped)
{
    QStringList readable;
    for (const QString& folder : folders) {
        const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QByteArray native = QFile::encodeName(path);
        if (!QFileInfo(path).isDir()) {
            PrintError(QStringLiteral("not a folder: %1").arg(EscapedFileName(folder)));
            ++*dropped;
        } else if (access(native.constData(), R_OK | X_OK) != 0) {
            PrintError(
                QStringLiteral("cannot read folder %1: %2")
                    .arg(EscapedFileName(folder), QString::fromLocal8Bit(std::strerror(errno))));
            ++*dropped;
        } else {
            readable.append(path);
        }
    }
    return readable;
}

// Says what the folder comparison found; an empty list would look like a failure.
void PrintFolderSummary(const TFolderComparison& comparison, bool quiet, bool stopped)
{
    if (comparison.Equal.isEmpty() && comparison.Contained.isEmpty() && !stopped)
        PrintError(Translate(QStringLiteral("Message"), QStringLiteral("NoDuplicateFolders"),
                             QStringLiteral("No duplicate folders found")));
    if (quiet)
        return;
    const QString summary = FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("FolderSummary"),
                  QStringLiteral("%d group(s) of equal folders, %d folder(s) inside others.")),
        {QString::number(comparison.Equal.size()), QString::number(comparison.Contained.size())});
    fprintf(stderr, "%s\n", summary.toLocal8Bit().constData());
}

} // namespace

int RunScanCommand(const QStringList& arguments)
{
    TScanOptions options;
    QString error;
    if (AsksForHelp(arguments))
        return PrintHelp(ScanUsage());
    if (!ParseScanOptions(arguments, &options, &error)) {
        PrintError(error);
        return PrintUsageError(ScanUsage());
    }
    int dropped = 0;
    const QStringList folders = ReadableFolders(options.Folders, &dropped);
    if (folders.isEmpty()) {
        PrintError(QStringLiteral("nothing could be scanned"));
        return 1;
    }
    if (!MayWriteOutputFile(options, &error)) {
        PrintError(error);
        return 2;
    }
    // Known before an hour of searching, not after.
    if (!options.SaveFile.isEmpty() && ExportTargetOf(options.SaveFile) == TExportTarget::Other) {
        PrintError(QStringLiteral("cannot write %1: not a regular file")
                       .arg(EscapedFileName(options.SaveFile)));
        return 2;
    }
    FILE* out = stdout;
    // The export writers make their file themselves; the other forms go to a file beside the
    // target, renamed onto it when complete, made now so that a folder that cannot take it
    // fails before the search.
    const bool exported = IsExportFormat(options.Format);
    TReplacingFile outputFile(options.OutputFile);
    if (!exported && !options.OutputFile.isEmpty()) {
        const int handle = outputFile.Open(&error) ? dup(outputFile.File().handle()) : -1;
        out = handle >= 0 ? fdopen(handle, "wb") : nullptr;
        if (!out) {
            if (handle >= 0)
                close(handle);
            PrintError(
                QStringLiteral("cannot write %1: %2")
                    .arg(EscapedFileName(options.OutputFile),
                         error.isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : error));
            return 1;
        }
    }

    const bool showProgress = !options.Quiet && isatty(STDERR_FILENO);
    TScanMonitor monitor(showProgress);
    TSearchHolper holper;
    holper.SetDigestThreads(options.Threads);
    holper.SetKeepListedFiles(options.FolderMode);
    if (options.Mode == dtSimilarImage)
        holper.SetSimilarity(options.Similarity >= 0 ? options.Similarity
                                                     : CommandLineConfig().Similarity);
    if (!options.NoCache && ConfiguredDigestCache(TConfigEnvironment::ForThisProgram(nullptr)))
        holper.SetDigestCachePath(TDigestCache::DefaultPath());

    gInterrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    if (options.KeepPartial)
        std::signal(SIGTERM, OnInterrupt);
    bool stopped = false;
    QTimer interruptPoll;
    interruptPoll.setInterval(50);
    QObject::connect(&interruptPoll, &QTimer::timeout, [&] {
        if (gInterrupted && !stopped) {
            stopped = true;
            holper.Stop();
        }
    });
    interruptPoll.start();

    QElapsedTimer clock;
    clock.start();
    holper.FindDuplicateFiles(&monitor, options.Mode, folders, options.IncludeNames,
                              options.ExcludeFolders, options.ExcludeNames, options.BeginSize,
                              options.EndSize);
    QCoreApplication::exec();
    holper.WaitForIdle(60000);
    interruptPoll.stop();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);

    TScanStats stats = SummarizeGroups(*holper.DuplicateResult());
    stats.FilesSeen = monitor.FilesSeen;
    stats.Candidates = monitor.Candidates;
    stats.Seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    stopped = holper.WasStopped(); // Ctrl-C after the end leaves a complete result
    stats.Incomplete = stopped;
    stats.FilesRead = holper.Counters() ? holper.Counters()->ContentsRead.load() : 0;
    const TSkippedPaths& skipped = *holper.Skipped();
    stats.SkippedFolders = skipped.Count(skFolderUnreadable) + skipped.Count(skFolderExcluded) +
                           skipped.Count(skFolderNeverSearched);
    stats.SkippedFiles = skipped.Count(skFileUnreadable);
    stats.SkippedNames = skipped.Count(skNameNotUtf8);
    stats.SkippedPaths = skipped.Count(skPathUnhandled);
    stats.Pictures = options.Mode == dtSimilarImage;
    stats.PicturesDecoded = holper.Counters()->PicturesDecoded;
    stats.PicturesFromCache = holper.Counters()->PicturesFromCache;
    stats.PicturesUndecodable = holper.Counters()->PicturesUndecodable;
    // A plain listing needs no rows: on a million files they cost as much as their paths.
    TResultRows rows;
    if (exported || options.KeepRule != 0 || options.Removal != TScanOptions::TRemoval::None)
        rows.FillResultList(*holper.DuplicateResult(), false);
    const QSet<PDuplicateFile> toRemove = SelectFiles(rows, options);
    if (!options.SaveFile.isEmpty() && !SaveResult(options.SaveFile, *holper.SearchResult(),
                                                   ResultSearchOf(options, folders), toRemove))
        return 1;
    // Linked before the output is written, so that its statistics tell what was replaced. A
    // stopped search found only some of the copies; nothing is replaced on its word.
    TLinkCounts linkCounts;
    const int linking = stopped ? 0 : LinkSelectedFiles(rows, options, &linkCounts);
    stats.LinkRan = options.LinkFiles && !stopped;
    stats.Linked = linkCounts.Linked;
    stats.LinkRefused = linkCounts.Refused;
    stats.BytesFreed = linkCounts.BytesFreed;
    TFolderComparison sameFolders;
    if (options.FolderMode)
        sameFolders = CompareFolders(*holper.SearchResult());
    QString reason;
    const bool written = exported ? WriteExportOutput(options, rows, &reason)
                         : options.FolderMode
                             ? WriteFolderResult(out, options.Format, sameFolders, stats)
                             : WriteResult(out, options.Format, *holper.DuplicateResult(), stats,
                                           options.KeepRule != 0 ? &toRemove : nullptr);
    if (out != stdout && (fclose(out) != 0 || !written || !outputFile.Commit(&reason))) {
        PrintError(
            QStringLiteral("cannot write %1: %2")
                .arg(EscapedFileName(options.OutputFile),
                     reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : reason));
        return 1;
    }
    if (!written && exported && !options.OutputFile.isEmpty()) {
        PrintError(
            QStringLiteral("cannot write %1: %2").arg(EscapedFileName(options.OutputFile), reason));
        return 1;
    }
    if (!written) {
        PrintError(QStringLiteral("the output could not be written"));
        return 1;
    }
    PrintSkipped(skipped.List());
    if (options.FolderMode)
        PrintFolderSummary(sameFolders, options.Quiet, stopped);
    // The output holds only its header then; say so, since an empty list looks like a failure.
    if (stats.Groups == 0 && !stopped && !options.FolderMode)
        PrintError(Translate(QStringLiteral("Message"), QStringLiteral("nofiles"),
                             QStringLiteral("No duplicate files found")));
    if (stopped)
        PrintError(
            QStringLiteral("the search was stopped; the groups found so far are incomplete"));
    if (stopped && options.KeepPartial)
        PrintError(holper.DigestCachePath().isEmpty()
                       ? Translate(QStringLiteral("Message"), QStringLiteral("ResumeReadsAll"),
                                   QStringLiteral("The digest cache is off: a resumed scan reads "
                                                  "every file again."))
                       : Translate(QStringLiteral("Message"), QStringLiteral("ResumeByScanAgain"),
                                   QStringLiteral("Run the same scan again to resume: the files "
                                                  "read so far are not read again.")));
    if (!options.Quiet && !options.FolderMode) {
        const QString summary = ScanSummaryText(stats.Groups, stats.Groups + stats.Duplicates,
                                                static_cast<qint64>(stats.Seconds));
        // What removing every copy but one per group would free.
        const QString taken =
            FormatText(Translate(QStringLiteral("Message"), QStringLiteral("CopiesTakeBytes"),
                                 QStringLiteral("The copies take %s (%d bytes).")),
                       {FormatSize(stats.WastedBytes), QString::number(stats.WastedBytes)});
        fprintf(stderr, "%s\n%s\n", summary.toLocal8Bit().constData(),
                taken.toLocal8Bit().constData());
    }
    // A stopped search found only some of the copies; nothing is removed on its word.
    if (stopped && (options.Removal != TScanOptions::TRemoval::None || options.LinkFiles)) {
        PrintError(QStringLiteral("nothing removed: the search did not finish"));
        return 1;
    }
    if (stopped && options.KeepPartial)
        return kExitKeptPartial;
    const int removal = options.LinkFiles ? linking : RemoveSelectedFiles(rows, options);
    // What was passed by might have held copies: a script must not take the result as whole.
    if (removal == 0 && (dropped > 0 || !skipped.IsEmpty()) && !options.QuietSkips)
        return 1;
    // A chosen folder left out by the user's own exclusions was never searched.
    if (removal == 0 && skipped.Count(skFolderExcluded) > 0)
        return 1;
    return removal;
}
