/*
 * Measures start-up for a benchmark. When the environment variable is set, an application-wide
 * event filter waits for the first paint event of any widget in the given window. Once that paint
 * cycle ends, it prints the wall-clock time, then two seconds later the memory lines from /proc,
 * and quits. The probe is parented to the window, so it is deleted with it.
 */
#include "FirstPaintProbe.h"

#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kIdleMs = 2000;

long long WallClockNs()
{
    timespec now{};
    // Real time rather than a monotonic clock, so the number can be set against times taken
    // outside this process.
    clock_gettime(CLOCK_REALTIME, &now);
    // For example, 3 s and 5 ns give 3000000005.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// VmRSS and VmHWM as /proc writes them ("VmRSS:	  12345 kB").
void PrintMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // simplified() collapses the tab and padding, so "VmRSS:\t  12345 kB" prints as "VmRSS:
        // 12345 kB".
        if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
            printf("%s\n", line.simplified().constData());
    }
}

class TFirstPaintProbe : public QObject
{
public:
    explicit TFirstPaintProbe(QWidget* window) : QObject(window), fWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // fSeen lets only the first qualifying paint count. The filter always returns false, so
        // every event still reaches its widget.
        if (event->type() != QEvent::Paint || fSeen)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events for every object in the application, so paints of other top-level
        // windows, such as dialogs, are skipped.
        if (!widget || widget->window() != fWindow)
            return false;
        fSeen = true;
        // The paint cycle that began here ends before the event loop runs the next timer.
        QTimer::singleShot(0, this, [] {
            // Runs only once the event loop reaches this zero-delay timer, after the paint has
            // been handled.
            printf("first-paint-ns %lld\n", WallClockNs());
            fflush(stdout);
            QTimer::singleShot(kIdleMs, qApp, [] {
                PrintMemory();
                fflush(stdout);
                QApplication::quit();
            });
        });
        return false;
    }

private:
    QWidget* fWindow;
    bool fSeen = false;
};

} // namespace

void WatchFirstPaint(QWidget* window)
{
    if (qEnvironmentVariableIsEmpty("TWINSCOUT_FIRST_PAINT"))
        return;
    // Installed on the whole application, because the first paint may go to any child of the
    // window.
    qApp->installEventFilter(new TFirstPaintProbe(window));
}
