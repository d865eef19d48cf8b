/*
 * Turns a snapshot of the search counters into the wait dialog's line. ScanProgressView copies the
 * counters once, and ScanProgressText picks the wording for the stage. During reading it also adds
 * a time estimate from SecondsLeft, worded by TimeLeftText. Every text goes through Translate with
 * an English default, and CountedText picks the singular or plural form from the count.
 */
#include "ScanProgressText.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"

namespace {

// Every message of this file is looked up under the Message section, with `def` passed as the
// default text.
QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

QString TimeLeftText(qint64 seconds)
{
    // Minutes from a minute and a half on: a count of seconds that large reads as noise.
    if (seconds < 90)
        return CountedText(Text("SecondsLeft", "about %d second left|about %d seconds left"),
                           seconds, {QString::number(seconds)});
    // Rounds up, so 90 seconds shows 2 minutes and 121 seconds shows 3.
    const qint64 minutes = (seconds + 59) / 60;
    return CountedText(Text("MinutesLeft", "about %d minute left|about %d minutes left"), minutes,
                       {QString::number(minutes)});
}

} // namespace

TScanProgressView ScanProgressView(const TScanCounters& counters)
{
    TScanProgressView view;
    view.Stage = counters.Stage;
    // StageMs is a call, so the elapsed time is taken once here and stays fixed for this view.
    view.StageMs = counters.StageMs();
    view.FilesListed = counters.FilesListed;
    view.FilesToRead = counters.FilesToRead;
    view.BytesToRead = counters.BytesToRead;
    view.FilesRead = counters.FilesRead;
    view.BytesRead = counters.BytesRead;
    return view;
}

qint64 SecondsLeft(qint64 elapsedMs, qint64 done, qint64 total)
{
    // Example: 10 of 300 files is under 5% (10*20=200, below 300), so no estimate is given yet.
    if (elapsedMs < 3000 || done <= 0 || total <= 0 || done * 20 < total)
        return -1;
    if (done >= total)
        return 0;
    // Example: 6000 ms for 100 of 400 units gives 60 ms each; 300 left make 18 seconds, and the
    // +0.999 rounds any fraction up.
    const double perUnitMs = static_cast<double>(elapsedMs) / static_cast<double>(done);
    return static_cast<qint64>(perUnitMs * static_cast<double>(total - done) / 1000.0 + 0.999);
}

QString ScanProgressText(const TScanProgressView& view)
{
    switch (view.Stage) {
    case ssListing:
        return Text("StageListing", "Listing folders");
    case ssComparingSizes:
        return CountedText(Text("StageSizes", "Comparing the sizes of %d file|Comparing the "
                                              "sizes of %d files"),
                           view.FilesListed, {QString::number(view.FilesListed)});
    case ssReading: {
        // Bytes tell the pace better than files: one large file takes as long as many small.
        const bool byBytes = view.BytesToRead > 0;
        // The plural form follows the number of files to read, not the number already read.
        QString text = CountedText(
            Text("StageReading", "Reading contents: %d of %d file, %s of %s|Reading contents: "
                                 "%d of %d files, %s of %s"),
            view.FilesToRead,
            {QString::number(view.FilesRead), QString::number(view.FilesToRead),
             FormatSize(view.BytesRead), FormatSize(view.BytesToRead)});
        const qint64 left = byBytes ? SecondsLeft(view.StageMs, view.BytesRead, view.BytesToRead)
                                    : SecondsLeft(view.StageMs, view.FilesRead, view.FilesToRead);
        // -1 means no estimate yet, so the line ends after the sizes.
        if (left >= 0)
            text += QStringLiteral(", ") + TimeLeftText(left);
        return text;
    }
    case ssGrouping:
        return Text("StageGrouping", "Grouping the duplicates");
    // ssNone and any unknown stage give empty text.
    default:
        return {};
    }
}
