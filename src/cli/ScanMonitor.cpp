/*
 * Turns the search's progress messages into counts and a status line on standard error.
 * WindowMessage only records figures and the current phase. Per-file and per-folder messages leave
 * the phase as it was, so the hashing display stays up while files stream in. A 100 ms timer calls
 * DrawLine, which builds the text through PhaseText and rewrites the line in place. The timer
 * starts on the search-start message only when progress is shown. The search-done message stops
 * it, erases the line and makes the running Qt event loop return 0.
 */
#include "ScanMonitor.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TerminalText.h"
#include "config/TextFormat.h"
#include "platform/WindowMessage.h"
#include "search/SearchProgress.h"

#include <QCoreApplication>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Width of the terminal behind standard error. When that is not a terminal, or it reports 10
// columns or fewer, 80 is used.
int TerminalWidth()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10)
        return size.ws_col;
    return 80;
}

} // namespace

TScanMonitor::TScanMonitor(bool showProgress, QObject* parent)
    : TMessageTarget(parent), fShowProgress(showProgress)
{
    // TWINSCOUT_PHASE_TIMES=1 prints when each phase's first message arrived, and when each
    // tenth of the files to digest was (for benchmarks).
    fTracePhases = qEnvironmentVariableIntValue("TWINSCOUT_PHASE_TIMES") == 1;
    fClock.start();
    fTicker.setInterval(100);
    connect(&fTicker, &QTimer::timeout, this, &TScanMonitor::DrawLine);
}

void TScanMonitor::WindowMessage(const TWindowMessage& message)
{
    if (message.Msg != WM_SEARCHPROGRESS)
        return;
    // Indexed by WParam. Empty entries are message kinds that are not traced, and the bound of 11
    // keeps the lookup inside the table.
    static const char* const kPhaseNames[] = {"", "collect",   "collect done", "hash",
                                              "", "hash done", "group",        "group done",
                                              "", "start",     "done"};
    if (fTracePhases && message.WParam < 11 && kPhaseNames[message.WParam][0] != '\0')
        NotePhase(kPhaseNames[message.WParam]);
    // Only figures are kept here; the line is written by the timer, so that hundreds of
    // thousands of messages cost little.
    if (message.WParam != psHashFile && message.WParam != psFolderDone)
        fPhase = message.WParam;
    switch (message.WParam) {
    case psSearchStart:
        if (fShowProgress)
            fTicker.start();
        break;
    case psFolderDone:
        FilesSeen = message.LParam;
        break;
    case psCollectDone:
        Candidates = message.LParam;
        break;
    case psHashStart:
        fToDigest = message.LParam;
        break;
    case psHashFile:
        ++FilesDigested;
        BytesDigested += message.Value;
        if (!message.Text.isEmpty())
            fCurrentFile = message.Text;
        // Prints once each time another tenth is passed. With 1000 files to digest, the 200th file
        // gives 2000 / 1000 = 2, which is above the 1 traced so far, so "hash 20 %" is printed.
        // Files 201 to 299 print nothing.
        if (fTracePhases && fToDigest > 0 && FilesDigested * 10 / fToDigest > fTracedTenths) {
            fTracedTenths = FilesDigested * 10 / fToDigest;
            NotePhase(
                QByteArray("hash " + QByteArray::number(fTracedTenths * 10) + " %").constData());
        }
        break;
    case psGroupStart:
        fCurrentFile.clear();
        break;
    case psSearchDone:
        Done = true;
        fTicker.stop();
        if (fShowProgress)
            ClearLine();
        QCoreApplication::exit(0);
        break;
    default:
        break;
    }
}

void TScanMonitor::NotePhase(const char* name)
{
    // Seconds since the monitor was built, to the millisecond, then the phase name.
    fprintf(stderr, "%8.3f s  %s\n", static_cast<double>(fClock.nsecsElapsed()) / 1e9, name);
}

QString TScanMonitor::PhaseText() const
{
    // Sections are written out at each call, so the key check of the tests finds them.
    switch (fPhase) {
    case psSearchStart:
    case psCollectStart:
        if (FilesSeen == 0)
            return Translate(QStringLiteral("Message"), QStringLiteral("BeginCountFiles"),
                             QStringLiteral("Preparing for scan..."));
        return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("CountFiles"),
                                    QStringLiteral("%d files were scanned...")),
                          {QString::number(FilesSeen)});
    case psCollectDone:
        return FormatText(
            Translate(QStringLiteral("Message"), QStringLiteral("EndCountFiles"), QString()),
            {QString::number(Candidates)});
    // Shows, for example, "[120/500, <size>] " followed by the label. DrawLine appends the current
    // file name after it.
    case psHashStart:
        return QStringLiteral("[%1/%2, %3] ")
                   .arg(FilesDigested)
                   .arg(fToDigest)
                   .arg(FormatSize(BytesDigested)) +
               Translate(QStringLiteral("Message"), QStringLiteral("HashFiles"),
                         QStringLiteral("Current Files:"));
    // Every later phase, grouping included, shows the same results message.
    default:
        return Translate(QStringLiteral("Message"), QStringLiteral("CountResult"),
                         QStringLiteral("Calculating scan results..."));
    }
}

void TScanMonitor::DrawLine()
{
    QString line = PhaseText();
    if (!fCurrentFile.isEmpty())
        line += QLatin1Char(' ') + EscapedFileName(fCurrentFile); // escaped only when drawn
    // One column is left unused. With 80 columns the width is 79, and a longer line keeps its
    // first 79 / 2 - 2 = 37 characters, then "...", then its last 79 - 39 - 1 = 39 characters, 79
    // in all.
    const int width = TerminalWidth() - 1;
    if (line.size() > width)
        line = line.left(width / 2 - 2) + QStringLiteral("...") + line.right(width - width / 2 - 1);
    // A carriage return and the erase-to-end-of-line escape draw over the previous text, so a
    // shorter line leaves nothing of the longer one behind.
    const QByteArray bytes = "\r\x1b[K" + line.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    fflush(stderr);
}

void TScanMonitor::ClearLine()
{
    fputs("\r\x1b[K", stderr);
    fflush(stderr);
}
