/*
 * Turns a TRemovalSummary into the user's texts: a one-sentence status line and a longer report.
 * Status lines start from a counted phrase of what was done; WithKeptPhrases then merges the
 * summary's entries by reason and appends a kept clause, a failed count and a stopped count.
 * RemovalReportText lists each entry with the paths it kept as examples, kept reasons before
 * failures. Every text goes through Translate under "Message", with the English given as its
 * default.
 */
#include "RemovalReport.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"

namespace {

QString Message(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

QString Counted(const char* key, const char* def, qint64 count)
{
    // The count both picks the form and fills the only %d.
    return CountedText(Message(key, def), count, {QString::number(count)});
}

// The short form of a reason for the status line, with its count.
QString ReasonPhrase(TKeepReason reason, int count)
{
    // krFailed has no short phrase and gives an empty text; WithKeptPhrases skips failures before
    // calling here and counts them in a clause of their own.
    switch (reason) {
    case krLastCopy:
        return Counted("KeptLastCopy", "%d last copy of its group|%d last copies of their groups",
                       count);
    case krProtected:
        return Counted("KeptProtected", "%d in a protected folder|%d in protected folders", count);
    case krChanged:
        return Counted("KeptChanged", "%d changed since the scan", count);
    case krFolderChanged:
        return Counted("KeptFolderChanged",
                       "%d on a path changed since the scan|%d on paths changed since the scan",
                       count);
    case krNotACopy:
        return Counted("KeptNotACopy", "%d not a true copy|%d not true copies", count);
    case krInUse:
        return Counted("KeptInUse", "%d in use", count);
    case krNotInBackup:
        return Counted("KeptNotInBackup", "%d not in the backup", count);
    case krAlreadyLinked:
        return Counted("KeptAlreadyLinked", "%d already linked", count);
    case krOtherFileSystem:
        return Counted("KeptOtherFileSystem", "%d on another file system", count);
    case krNoReflink:
        return Counted("KeptNoReflink", "%d where blocks cannot be shared", count);
    case krFailed:
        break;
    }
    return QString();
}

// "Reason (2 files):" and its first files, indented.
QString EntryText(const TKeptFiles& entry, const std::function<QString(const QString&)>& showPath)
{
    // An entry with Text "in use" and Count 5 gives "in use (5 files):", the reason's full text as
    // the job gave it.
    QStringList lines{CountedText(Message("KeptEntry", "%s (%d file):|%s (%d files):"), entry.Count,
                                  {entry.Text, QString::number(entry.Count)})};
    for (const QString& path : entry.Examples)
        lines.append(QStringLiteral("    ") + (showPath ? showPath(path) : path));
    // Examples hold at most kExamples paths, so Count 5 with 3 examples adds "... and 2 more".
    if (entry.Count > entry.Examples.size())
        lines.append(QStringLiteral("    ") +
                     FormatText(Message("AndMore", "... and %d more"),
                                {QString::number(entry.Count - entry.Examples.size())}));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString RemovalStatusText(TRemovalWay way, int removed, const TRemovalSummary& summary)
{
    QString text;
    switch (way) {
    case rwTrash:
        text =
            Counted("DoneTrash", "%d file moved to the trash|%d files moved to the trash", removed);
        break;
    case rwBackupThenForGood:
        text = Counted("DoneBackup", "%d file backed up and deleted|%d files backed up and deleted",
                       removed);
        break;
    case rwForGood:
        text = Counted("DoneForGood", "%d file deleted|%d files deleted", removed);
        break;
    }
    // The kept, failed and stopped clauses and the closing period all come from WithKeptPhrases.
    return WithKeptPhrases(text, summary);
}

QString WithKeptPhrases(QString text, const TRemovalSummary& summary)
{
    // One phrase a reason, however many texts it had.
    QList<TKeepReason> reasons;
    QList<int> counts;
    // Entries of one reason with different texts are summed in first-met order; krChanged entries
    // of 1 and 2 give one phrase for 3.
    for (const TKeptFiles& entry : summary.Entries()) {
        // Failures are left out here and get their own clause further down.
        if (entry.Reason == krFailed)
            continue;
        const qsizetype at = reasons.indexOf(entry.Reason);
        if (at < 0) {
            reasons.append(entry.Reason);
            counts.append(entry.Count);
        } else {
            counts[at] += entry.Count;
        }
    }
    if (!reasons.isEmpty()) {
        QStringList phrases;
        for (qsizetype i = 0; i < reasons.size(); ++i)
            phrases.append(ReasonPhrase(reasons.at(i), counts.at(i)));
        // Kept() skips krFailed as this loop does, so it equals the sum of counts, as in "12 files
        // moved to the trash; 2 kept: 1 in use, 1 changed since the scan".
        text =
            FormatText(Message("StatusKept", "%s; %d kept: %s"),
                       {text, QString::number(summary.Kept()), phrases.join(QStringLiteral(", "))});
    }
    // The failed clause comes after the kept one and is independent of it, so a summary of
    // failures alone still shows it.
    if (summary.Failed() > 0)
        text = FormatText(Message("StatusFailed", "%s; %d failed"),
                          {text, QString::number(summary.Failed())});
    // The stopped clause is always last, after kept and failed.
    if (summary.Untouched > 0)
        text = FormatText(Message("StatusStopped", "%s; stopped before %d more"),
                          {text, QString::number(summary.Untouched)});
    // The period is added once at the end, so no clause carries its own.
    return text + QLatin1Char('.');
}

QString RemovalReportText(const TRemovalSummary& summary,
                          const std::function<QString(const QString&)>& showPath,
                          const QString& failedHeading)
{
    QStringList kept;
    QStringList failed;
    for (const TKeptFiles& entry : summary.Entries())
        (entry.Reason == krFailed ? failed : kept).append(EntryText(entry, showPath));
    QStringList parts;
    if (!kept.isEmpty())
        parts.append(Message("ReportKept", "Kept on purpose:") + QLatin1Char('\n') +
                     kept.join(QLatin1Char('\n')));
    if (!failed.isEmpty())
        parts.append((failedHeading.isEmpty() ? Message("ReportFailed", "Could not be removed:")
                                              : failedHeading) +
                     QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
    if (summary.Untouched > 0)
        parts.append(Counted("ReportStopped",
                             "Stopped before %d more ticked file; it is untouched and stays "
                             "ticked.|Stopped before %d more ticked files; they are untouched and "
                             "stay ticked.",
                             summary.Untouched));
    // Parts are split by a blank line; with nothing kept, failed or untouched the result is empty.
    return parts.join(QStringLiteral("\n\n"));
}
