/*
 * Builds the summary line by translating a template and filling each %s with a number already put
 * into its own singular or plural form, so the three numbers never share one plural choice.
 */
#include "ScanSummary.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"

namespace {

// One count with the form its own number asks for.
QString Counted(const QString& forms, qint64 count)
{
    // The count both picks the form and is the text put in for %d.
    return CountedText(forms, count, {QString::number(count)});
}

} // namespace

QString CountedGroupsText(qint64 groups)
{
    return Counted(Translate(QStringLiteral("Message"), QStringLiteral("ScanSummaryGroups"),
                             QStringLiteral("%d group of duplicates|%d groups of duplicates")),
                   groups);
}

QString CountedFilesText(qint64 files)
{
    return Counted(Translate(QStringLiteral("Message"), QStringLiteral("ScanSummaryFiles"),
                             QStringLiteral("%d file|%d files")),
                   files);
}

// The seconds form is built here, while groups and files go through the shared helpers, so every
// line that uses them has the same translation keys.
QString ScanSummaryText(qint64 groups, qint64 files, qint64 seconds)
{
    // Each number has its own forms: "1 group" beside "2 files" beside "5 seconds".
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("ScanSummary"),
                  QStringLiteral("Found %s, a total of %s, in %s.")),
        {CountedGroupsText(groups), CountedFilesText(files),
         Counted(Translate(QStringLiteral("Message"), QStringLiteral("ScanSummarySeconds"),
                           QStringLiteral("%d second|%d seconds")),
                 seconds)});
}
