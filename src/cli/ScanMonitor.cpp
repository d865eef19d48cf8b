#include "ScanMonitor.h"

#include "config/PublicFuns.h"
#include "platform/WindowMessage.h"
#include "search/SearchProgress.h"

#include <QCoreApplication>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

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
    // TWINSCOUT_PHASE_TIMES=1 prints when each phase's first message arrived (for benchmarks).
    fTracePhases = qEnvironmentVariableIntValue("TWINSCOUT_PHASE_TIMES") == 1;
    fClock.start();
    fTicker.setInterval(100);
    connect(&fTicker, &QTimer::timeout, this, &TScanMonitor::DrawLine);
}

void TScanMonitor::WindowMessage(const TWindowMessage& message)
{
    if (message.Msg != WM_SEARCHPROGRESS)
        return;
    static const char* const kPhaseNames[] = {"",          "collect",     "collect done",
                                              "hash",      "",            "hash done",
                                              "group",     "group done",  "",
                                              "start",     "done"};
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
        fCurrentFile = message.Text;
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
    fprintf(stderr, "%8.3f s  %s\n", static_cast<double>(fClock.nsecsElapsed()) / 1e9, name);
}

QString TScanMonitor::PhaseText() const
{
    switch (fPhase) {
    case psSearchStart:
    case psCollectStart:
        return FilesSeen > 0 ? QStringLiteral("%1 files were scanned...").arg(FilesSeen)
                             : QStringLiteral("Preparing for scan...");
    case psCollectDone:
    case psHashStart:
        return QStringLiteral("Digesting %1 of %2 files, %3")
            .arg(FilesDigested)
            .arg(fToDigest)
            .arg(FormatSize(BytesDigested));
    default:
        return QStringLiteral("Calculating scan results...");
    }
}

void TScanMonitor::DrawLine()
{
    QString line = PhaseText();
    if (!fCurrentFile.isEmpty())
        line += QStringLiteral(": ") + fCurrentFile;
    const int width = TerminalWidth() - 1;
    if (line.size() > width)
        line = line.left(width / 2 - 2) + QStringLiteral("...") + line.right(width - width / 2 - 1);
    const QByteArray bytes = "\r\x1b[K" + line.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    fflush(stderr);
}

void TScanMonitor::ClearLine()
{
    fputs("\r\x1b[K", stderr);
    fflush(stderr);
}
