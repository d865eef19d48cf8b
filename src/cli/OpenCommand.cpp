/*
 * Runs "twinscout-cli open". It reads a saved result, re-checks it against the disks, writes it as
 * text, csv or json, and can save it again, link files or remove them. Options are parsed as for
 * scan, after search-only options are refused and "--select saved" is rewritten. The ticks come
 * either from a selection rule or from the ones stored in the file. A result whose search was
 * stopped is shown but never acted on.
 */
#include "OpenCommand.h"

#include "app/ScanSummary.h"
#include "CommandUsage.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "ErrorLine.h"
#include "RemovalStep.h"
#include "ResultWriter.h"
#include "review/ReopenedResult.h"

#include <cstdio>

namespace {

// Options that only make sense while searching; a saved result has already been searched.
bool IsSearchOption(const QString& argument)
{
    static const QStringList kNames = {
        QStringLiteral("--mode"),     QStringLiteral("--min-size"),
        QStringLiteral("--max-size"), QStringLiteral("--include"),
        QStringLiteral("--exclude"),  QStringLiteral("--exclude-dir"),
        QStringLiteral("--threads"),  QStringLiteral("--no-cache"),
        QStringLiteral("--folders"),  QStringLiteral("--quiet-skips"),
        QStringLiteral("-o"),         QStringLiteral("--output"),
        QStringLiteral("--force"),
    };
    // "--min-size=10" is compared as "--min-size"; a name with no "=" is compared whole.
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    return kNames.contains(name);
}

// "--select saved" acts on the ticks kept in the file. The options are parsed as for a scan,
// which wants a rule beside a removal; the rule is taken out again afterwards.
bool TakeSavedSelection(QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--")
            return false;
        if (arguments.at(i) == u"--select=saved") {
            arguments[i] = QStringLiteral("--select=oldest-modified");
            return true;
        }
        if (arguments.at(i) == u"--select" && i + 1 < arguments.size() &&
            arguments.at(i + 1) == u"saved") {
            arguments[i + 1] = QStringLiteral("oldest-modified");
            return true;
        }
    }
    return false;
}

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

} // namespace

TResultSearch ResultSearchOf(const TScanOptions& options, const QStringList& folders)
{
    TResultSearch search;
    search.Folders = folders;
    search.ExcludeFolders = options.ExcludeFolders;
    search.ExcludeNames = options.ExcludeNames;
    search.IncludeNames = options.IncludeNames;
    search.MinSize = options.BeginSize;
    search.MaxSize = options.EndSize;
    return search;
}

bool SaveResult(const QString& path, const TSearchResult& result, const TResultSearch& search,
                const QSet<PDuplicateFile>& ticked)
{
    // The pointer set is converted into the raw-pointer set that WriteResultFile takes.
    const QSet<const TDuplicateFile*> kept(ticked.cbegin(), ticked.cend());
    QString error;
    if (WriteResultFile(path, result, search, kept, &error))
        return true;
    PrintError(QStringLiteral("cannot write %1: %2").arg(EscapedFileName(path), error));
    return false;
}

int RunOpenCommand(const QStringList& given)
{
    if (AsksForHelp(given))
        return PrintHelp(OpenUsage());
    QStringList arguments = given;
    const bool savedTicks = TakeSavedSelection(arguments);
    // Only arguments before "--" are checked, so a result file named like an option can come after
    // it.
    for (const QString& argument : arguments) {
        if (argument == u"--")
            break;
        if (IsSearchOption(argument)) {
            PrintError(QStringLiteral("%1 is for scan; open lists a saved result")
                           .arg(EscapedFileName(argument)));
            return PrintUsageError(OpenUsage());
        }
    }
    TScanOptions options;
    QString error;
    // The one positional argument is the path of the result file.
    if (!ParseScanOptions(arguments, &options, &error) || options.Folders.size() != 1) {
        PrintError(error.isEmpty() ? QStringLiteral("open takes one result file") : error);
        return PrintUsageError(OpenUsage());
    }
    if (options.Format != TOutputFormat::Text && options.Format != TOutputFormat::Json &&
        options.Format != TOutputFormat::Csv) {
        PrintError(QStringLiteral("open writes text, csv or json"));
        return PrintUsageError(OpenUsage());
    }
    if (savedTicks)
        options.KeepRule = 0;

    TSavedResult saved;
    if (!ReadResultFile(options.Folders.constFirst(), &saved, &error)) {
        PrintError(error);
        return 1;
    }
    const TReopenCounts counts = ReverifySavedResult(saved);
    const TSearchResult& result = *saved.Result;
    // The checks before a removal, and whether links are allowed, follow how the groups were
    // found, not the options' default mode.
    options.Mode = result.Mode;
    if (options.Mode == dtSimilarImage && options.LinkFiles) {
        PrintError(Text("PictureLinkRefused",
                        "Similar pictures are not copies of each other: a link would replace a "
                        "picture by another one. Use --delete to remove the pictures not kept."));
        return 2;
    }

    TResultRows rows;
    rows.FillResultList(result.Groups, false);
    QSet<PDuplicateFile> ticked;
    // A rule ticks by itself; otherwise each row's tick is restored from the file, and files not
    // ticked there stay unticked.
    if (options.KeepRule != 0) {
        ticked = SelectFiles(rows, options);
    } else {
        for (size_t i = 0; i < rows.RowCount(); ++i) {
            PFileData row = rows.Row(i);
            row->Checked = saved.Ticked.contains(row->FileData);
            if (row->Checked)
                ticked.insert(row->FileData);
        }
    }
    const bool stopped = result.Stopped;
    TLinkCounts linkCounts;
    // A stopped result links nothing; the check below then refuses with status 1.
    const int linking = stopped ? 0 : LinkSelectedFiles(rows, options, &linkCounts);

    TScanStats stats = SummarizeGroups(result.Groups);
    stats.Incomplete = stopped;
    stats.Pictures = result.Mode == dtSimilarImage;
    stats.LinkRan = options.LinkFiles && !stopped;
    stats.Linked = linkCounts.Linked;
    stats.LinkRefused = linkCounts.Refused;
    stats.BytesFreed = linkCounts.BytesFreed;
    // With no rule and nothing ticked, the writer gets no tick set at all instead of an empty one.
    if (!WriteResult(stdout, options.Format, result.Groups, stats,
                     ticked.isEmpty() && options.KeepRule == 0 ? nullptr : &ticked)) {
        PrintError(QStringLiteral("the output could not be written"));
        return 1;
    }
    // The result is saved again with the file's own search settings, not with these options,
    // together with the current ticks.
    if (!options.SaveFile.isEmpty() && !SaveResult(options.SaveFile, result, saved.Search, ticked))
        return 1;
    if (!options.Quiet)
        fprintf(stderr, "%s\n",
                ReopenSummaryText(result.Groups.size(), counts).toLocal8Bit().constData());
    if (stopped)
        PrintError(Text("ResultIncomplete", "The search of this result was stopped; the groups "
                                            "may lack copies."));
    // A stopped search found only some of the copies; nothing is removed on its word.
    if (stopped && (options.Removal != TScanOptions::TRemoval::None || options.LinkFiles)) {
        PrintError(QStringLiteral("nothing removed: the search did not finish"));
        return 1;
    }
    // The exit status comes from the linking when --link is given, else from RemoveSelectedFiles.
    return options.LinkFiles ? linking : RemoveSelectedFiles(rows, options);
}
