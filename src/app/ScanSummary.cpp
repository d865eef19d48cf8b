#include "ScanSummary.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"

QString ScanSummaryText(qint64 groups, qint64 files, qint64 seconds)
{
    // An older language file has one form only; CountedText then uses it for every count.
    return CountedText(
        Translate(QStringLiteral("Message"), QStringLiteral("searchduplicateover"),
                  QStringLiteral("Found %d groups of duplicates, a total of %d files, in %d "
                                 "second.|Found %d groups of duplicates, a total of %d files, "
                                 "in %d seconds.")),
        seconds, {QString::number(groups), QString::number(files), QString::number(seconds)});
}
