/*
 * Runs the removal and link steps of a scan or opened result on the command line. SelectFiles
 * ticks rows by the keep rule. RemoveSelectedFiles and LinkSelectedFiles first untick any group
 * that would lose its last copy, then ask, then run a deletion or link job on a worker thread.
 * Meanwhile this thread runs the Qt event loop, and TRemovalMonitor turns the job's messages into
 * a progress line on stderr and ends the loop at rpJobEnd. Only after the loop returns are the
 * job's counters read and its outcome printed.
 */
#include "RemovalStep.h"

#include "app/OperationLog.h"
#include "CommandConfig.h"
#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "config/TextFormat.h"
#include "platform/WindowMessage.h"
#include "removal/BackupStep.h"
#include "removal/DeletionJob.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/LinkJob.h"
#include "removal/LinkReport.h"
#include "removal/RemovalProgress.h"
#include "removal/RemovalReport.h"
#include "review/SelectionRules.h"

#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <unistd.h>

namespace {

// Looks the key up in the "Message" section of the language tables, with `def` as the English
// fallback.
QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

void Print(const QString& text)
{
    // Flushed each time so that a progress line or a question shows before the program blocks or
    // the job goes on.
    fputs(text.toLocal8Bit().constData(), stderr);
    fflush(stderr);
}

// The first letter of the answer; empty at the end of input.
QString Ask(const QString& question)
{
    Print(question);
    char line[64];
    // End of input gives an empty answer, which Confirmed never takes for "y".
    if (!fgets(line, sizeof line, stdin))
        return {};
    // Only the first letter, lowercased, is kept: "Yes", " yes " and "y" all become "y".
    return QString::fromLocal8Bit(line).trimmed().left(1).toLower();
}

// Plays the window for the deletion job on the command line.
class TRemovalMonitor : public TMessageTarget
{
public:
    explicit TRemovalMonitor(bool showProgress) : fShowProgress(showProgress) {}

    bool BackupFailed = false;

protected:
    void WindowMessage(const TWindowMessage&) override {}
    // Answers the job's synchronous messages; LParam says which step event it is, and WParam
    // carries a count for the start events.
    qintptr SentMessage(const TWindowMessage& message) override
    {
        switch (message.LParam) {
        case rpBackupStart:
            StartProgress(Text("WaitBackup", "backup files"), message.WParam - 2);
            break;
        case rpDeleteStart:
            StartProgress(Text("Deletefile", "delete file(s)"), message.WParam);
            break;
        case rpBackupFile:
        case rpDeleteFile:
            ++fDone;
            DrawProgress();
            break;
        case rpBackupEnd:
        case rpDeleteEnd:
            ClearProgress();
            break;
        case rpBackupFailed:
            ClearProgress();
            BackupFailed = true;
            Print(Text("BackupFailed", "Backup Failed:") + QLatin1Char(' ') +
                  EscapedControls(message.Text) + QLatin1Char('\n'));
            break;
        // Failed files are neither shown here nor made to stop the job; PrintOutcome lists them
        // from the job's summary.
        case rpDeleteFailed:
            // The files that stay are summed up once, after the job.
            return deContinueSilently;
        case rpJobEnd:
            // Ends the QCoreApplication::exec() in RunJob, so that the job's counters are read
            // only after its last message.
            QCoreApplication::exit(0);
            break;
        default:
            break;
        }
        return 0;
    }

private:
    // On a terminal, one line that counts the files of the step.
    void StartProgress(const QString& label, quintptr total)
    {
        fLabel = label;
        fTotal = total;
        fDone = 0;
        DrawProgress();
    }
    void DrawProgress()
    {
        if (fShowProgress)
            Print(QStringLiteral("\r\x1b[K%1 %2/%3").arg(fLabel).arg(fDone).arg(fTotal));
    }
    void ClearProgress()
    {
        if (fShowProgress)
            Print(QStringLiteral("\r\x1b[K"));
    }

    bool fShowProgress;
    QString fLabel;
    quintptr fTotal = 0;
    quintptr fDone = 0;
};

// A group never loses its last copy here: not by the ticks, and not because the kept copy
// vanished or changed since the scan.
void RefuseGroupsWithoutKeptCopy(TResultRows& rows, bool checkFiles)
{
    // Each list holds the names of one group whose ticks were taken away. With `checkFiles` false
    // only the ticks count; with true, the disk is checked as well.
    for (QStringList names : UntickGroupsWithoutKeptCopy(rows, checkFiles)) {
        for (QString& name : names)
            name = EscapedFileName(name);
        Print(QStringLiteral("twinscout-cli: not removing these copies, no other copy would be "
                             "left:\n  ") +
              names.join(QStringLiteral("\n  ")) + QLatin1Char('\n'));
    }
}

// Config.ini's settings, with the folders protected for this run only (never saved).
TAppConfig ConfigForThisRun(const TScanOptions& options)
{
    TAppConfig config = CommandLineConfig();
    // Only the copy returned gets the folders; the settings on disk are left as they are.
    for (const QString& folder : options.ProtectFolders)
        AddProtectedFolder(config, folder);
    return config;
}

// Asks before files are touched, unless --yes.
bool Confirmed(const QString& question, qsizetype count, const TScanOptions& options)
{
    // The count goes in the question, e.g. "Are you sure you want to delete them? (12) [y/N] ".
    // Any answer but "y", including none, refuses.
    return options.Yes || Ask(QStringLiteral("%1 (%2) [y/N] ").arg(question).arg(count)) == u"y";
}

// The question before a replacement, with what it means for the files.
QString LinkQuestion(TLinkKind kind)
{
    switch (kind) {
    case TLinkKind::Reflink:
        return Text("LinkReflinkAsk", "Replace them by files that share the kept copy's blocks?");
    case TLinkKind::HardLink:
        return Text("LinkHardAsk",
                    "Replace them by hard links? An edit through one name then changes the "
                    "other, and owner, mode and times become the kept copy's.");
    case TLinkKind::SymLink:
        return Text("LinkSymAsk", "Replace them by symbolic links to the kept copy?");
    }
    // Reached only with a value outside the enum; the question is then empty.
    return {};
}

// Runs a job on its own thread while this one plays its window, until the job ends.
void RunJob(const std::function<void()>& body, TOperationLog& log, const QString& logPath)
{
    // The body runs on its own thread. exec() blocks this one until the monitor calls
    // QCoreApplication::exit at rpJobEnd, so the job and monitor on the caller's stack outlive the
    // thread's use of them.
    TGeneralThread::Create(body);
    QCoreApplication::exec();
    // A log that cannot be written is reported but does not change the exit status.
    if (!log.CloseLog())
        Print(QStringLiteral("twinscout-cli: the log could not be written to %1\n")
                  .arg(EscapedFileName(logPath)));
}

// The status line, then what stayed and why.
void PrintOutcome(const QString& status, const TRemovalSummary& summary,
                  const QString& failedHeading = {})
{
    Print(status + QLatin1Char('\n'));
    // Nothing kept and nothing failed: the status line says it all.
    if (summary.Kept() + summary.Failed() == 0)
        return;
    // Line by line, so that the report's own line breaks stay.
    QStringList lines =
        RemovalReportText(summary, EscapedFileName, failedHeading).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = EscapedControls(line);
    Print(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace

// A keep rule of 0 means no rule: nothing is ticked and the set is empty. Otherwise the rule ticks
// rows, protected folders included for this run.
QSet<PDuplicateFile> SelectFiles(TResultRows& rows, const TScanOptions& options)
{
    QSet<PDuplicateFile> ticked;
    if (options.KeepRule == 0)
        return ticked;
    ApplySelectionRule(rows, options.KeepRule, ConfigForThisRun(options).protectPath);
    // Only the ticks are checked here, with no disk access; the removal and link steps check the
    // files again before acting.
    RefuseGroupsWithoutKeptCopy(rows, false);
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        if (rows.Row(i)->Checked)
            ticked.insert(rows.Row(i)->FileData);
    }
    return ticked;
}

int RemoveSelectedFiles(TResultRows& rows, const TScanOptions& options)
{
    using TRemoval = TScanOptions::TRemoval;
    // No removal asked gives status 0, without asking.
    if (options.Removal == TRemoval::None)
        return 0;
    // Checked against the disk now, since the kept copy may have changed since the scan.
    RefuseGroupsWithoutKeptCopy(rows, true);
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    // Similar pictures are no copies: the question says which mode found them.
    const bool pictures = options.Mode == dtSimilarImage;
    const QString question =
        pictures ? Text("DeletePictures",
                        "These are similar pictures, not byte copies of the picture each group "
                        "keeps. Are you sure you want to delete them?")
                 : Text("DeleteFiles", "Are you sure you want to delete them?");
    // No ticked file left, or a refusal, gives status 0: nothing was asked to be removed.
    if (checked.isEmpty() || !Confirmed(question, checked.size(), options))
        return 0;

    const TAppConfig config = ConfigForThisRun(options);
    TDeletionSettings settings;
    // Exactly one of the three flags is set, by the removal the options name; Backup with no
    // --backup-dir uses the configured backup folder.
    settings.RecycleDelete = options.Removal == TRemoval::Trash;
    settings.AutoBackup = options.Removal == TRemoval::Backup;
    settings.ForGoodWithoutBackup = options.Removal == TRemoval::Permanent;
    settings.BackupFolder = options.BackupDir.isEmpty() ? config.backPath : options.BackupDir;
    settings.ProtectedFolders = config.protectPath;
    // Byte comparison is asked only outside a picture search, where a group's files are not byte
    // copies of each other.
    settings.CompareBytes = !pictures;

    TOperationLog log(config.LogPath);
    log.OpenLog();
    std::atomic<bool> canceled{false};
    TRemovalMonitor monitor(!options.Quiet && isatty(STDERR_FILENO));
    TDeletionJob job(checked, CollectKeptCopies(rows, checked), monitor.Port(), settings, canceled,
                     &log, BackupStepTo(settings.BackupFolder));
    RunJob([&job] { job.DeletionJob(); }, log, config.LogPath);
    // The job has sent its last message: what it counted is complete.
    if (!monitor.BackupFailed)
        PrintOutcome(RemovalStatusText(RemovalWay(settings), job.Succeeded, job.Summary()),
                     job.Summary());
    // The backup failure was already printed by the monitor, so no outcome follows it, and the
    // status is 1.
    return monitor.BackupFailed || job.Failed > 0 ? 1 : 0;
}

// `counts` is written only when a job ran; the early returns leave it as the caller made it.
int LinkSelectedFiles(TResultRows& rows, const TScanOptions& options, TLinkCounts* counts)
{
    if (!options.LinkFiles)
        return 0;
    RefuseGroupsWithoutKeptCopy(rows, true);
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    // With no ticked file, or no "y", nothing is linked and the status is 0.
    if (checked.isEmpty() || !Confirmed(LinkQuestion(options.LinkKind), checked.size(), options))
        return 0;

    const TAppConfig config = ConfigForThisRun(options);
    // The journal goes to a folder under the data path; the printed undo command names it.
    const TLinkSettings settings{options.LinkKind, TLinkJournal::FolderIn(config.DataPath),
                                 config.protectPath};
    TOperationLog log(config.LogPath);
    log.OpenLog();
    std::atomic<bool> canceled{false};
    TRemovalMonitor monitor(!options.Quiet && isatty(STDERR_FILENO));
    TLinkJob job(checked, CollectKeptCopies(rows, checked), monitor.Port(), settings, canceled,
                 &log);
    RunJob([&job] { job.LinkJob(); }, log, config.LogPath);
    counts->Linked = job.Linked;
    counts->Refused = job.Refused;
    counts->BytesFreed = job.BytesFreed;
    PrintOutcome(LinkStatusText(options.LinkKind, job.Linked, job.BytesFreed, job.Summary()),
                 job.Summary(), LinkFailedHeading());
    // An empty journal path leaves out the undo line.
    if (!job.JournalPath().isEmpty())
        Print(FormatText(Text("LinkJournalAt", "To undo: twinscout-cli undo-links %s"),
                         {EscapedFileName(job.JournalPath())}) +
              QLatin1Char('\n'));
    // Failures other than refusals do not change the status here; only refused replacements give
    // 1.
    return job.Refused > 0 ? 1 : 0;
}
