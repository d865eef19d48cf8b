// Fills the result list with 200,000 rows and scrolls through it page by page, reporting how
// long each stage takes and the peak memory. Run with QT_QPA_PLATFORM=offscreen.
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/ResultRows.h"
#include "search/FileRecordStore.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kRowCount = 200000;
// Converts the random seconds below into the nanosecond fields LastNs and CreateNs.
constexpr qint64 kNsPerSecond = 1000000000;

// ru_maxrss is the peak for the whole process, so the value printed last covers every stage.
long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Groups of 2 to 4 files with names, folders, sizes and times spread like a home folder's.
TDuplicateResult MakeResult(TFileRecordStore& store)
{
    static const char* const kAreas[] = {"Pictures", "Music",    "Documents", "Downloads",
                                         "Videos",   "Projects", "Backup",    "Desktop"};
    static const char* const kStems[] = {"IMG",     "holiday", "report", "track",     "scan",
                                         "invoice", "clip",    "draft",  "Übersicht", "photo"};
    static const char* const kExts[] = {"jpg", "png", "mp3", "pdf", "docx", "mkv", "txt", "zip"};
    // A fixed seed builds the same result on every run, so the timings of different runs can be
    // compared.
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> groupSize(2, 4);
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    // File sizes range from 1 byte to 8 GiB.
    std::uniform_int_distribution<qint64> size(1, qint64(8) << 30);
    std::uniform_int_distribution<qint64> seconds(1420070400, 1735689600); // 2015 to 2025

    TDuplicateResult result;
    int made = 0;
    while (made < kRowCount) {
        // The min trims the last group so the total is exactly kRowCount; that group may hold a
        // single file.
        const int count = std::min(groupSize(random), kRowCount - made);
        // One size is drawn per group, so every file of a group has the same size.
        const qint64 fileSize = size(random);
        const int stem = pick(random);
        TDuplicateGroup group;
        for (int i = 0; i < count; ++i, ++made) {
            const int folder = pick(random);
            // For example, folder = 12, stem = 23 and i = 1 give "/home/user/Videos/2017
            // 12/track_23.jpg". Because the extension uses stem + i, the files of one group differ
            // in extension.
            const QString path = QStringLiteral("/home/user/%1/%2 %3/%4_%5.%6")
                                     .arg(QLatin1StringView(kAreas[folder % 8]))
                                     .arg(2015 + folder % 10)
                                     .arg(folder % 997)
                                     .arg(QString::fromUtf8(kStems[stem % 10]))
                                     .arg(stem % 100000)
                                     .arg(QLatin1StringView(kExts[(stem + i) % 8]));
            const PDuplicateFile file = store.NewFileFromPath(path);
            file->FileSize = fileSize;
            // The two dates are drawn independently, so a file's creation time can be later than
            // its modification time.
            file->LastNs = seconds(random) * kNsPerSecond;
            file->CreateNs = seconds(random) * kNsPerSecond;
            group.append(file);
        }
        result.append(group);
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QElapsedTimer timer;
    timer.start();
    TFileRecordStore store;
    const TDuplicateResult result = MakeResult(store);
    std::printf("records: %d in %lld groups, made in %.1f ms\n", kRowCount,
                static_cast<long long>(result.size()), Ms(timer));

    TResultRows rows;
    TResultModel model(rows);
    TResultListView view;
    view.setModel(&model);
    view.resize(1000, 700);

    timer.restart();
    // The first figure covers the rows and the model reset; the second also covers showing the
    // view and the first paint.
    model.BeginFill();
    rows.FillResultList(result, false);
    model.EndFill();
    const double fillMs = Ms(timer);
    view.show();
    QApplication::processEvents();
    // repaint() paints at once, unlike update(), so the painting falls inside the timed span.
    view.viewport()->repaint();
    const double shownMs = Ms(timer);
    std::printf("fill (rows + model reset): %.1f ms; with the list shown and painted: %.1f ms\n",
                fillMs, shownMs);

    // The usual case: the window is open and a new scan's result replaces the rows.
    timer.restart();
    model.BeginFill();
    rows.ClearResultList();
    rows.FillResultList(result, false);
    model.EndFill();
    view.viewport()->repaint();
    std::printf("refill of the shown list, painted: %.1f ms\n", Ms(timer));

    // Header clicks: every key one way and back, each reordering all groups of the shown list.
    for (const int column :
         {int(TResultModel::ColName), int(TResultModel::ColFolder), int(TResultModel::ColSize),
          int(TResultModel::ColLastDate), int(TResultModel::ColReclaimable)}) {
        // Three clicks per column. The label for each click comes from GroupSort after that click,
        // so it shows the order the click produced.
        for (int click = 0; click < 3; ++click) {
            timer.restart();
            model.HeaderClicked(column);
            view.viewport()->repaint();
            const TGroupSort sort = model.GroupSort();
            std::printf("sort by column %d%s, painted: %.1f ms\n", column,
                        sort.Key == TGroupKey::ScanOrder ? " (back to scan order)"
                        : sort.Descending                ? " descending"
                                                         : " ascending",
                        Ms(timer));
        }
    }

    // The status bar sums this after every change of the ticks.
    timer.restart();
    const qint64 reclaimable = rows.TotalReclaimable();
    std::printf("reclaimable total (%lld bytes): %.1f ms\n", static_cast<long long>(reclaimable),
                Ms(timer));

    QScrollBar* bar = view.verticalScrollBar();
    // The step is at least 1, so the loop below always moves forward even if pageStep is 0.
    const int step = std::max(1, bar->pageStep());
    int pages = 0;
    double slowest = 0;
    timer.restart();
    // Values are clamped to the maximum, and the loop ends after the page that reaches it. For
    // example, with a maximum of 1000 and a step of 300, the values 0, 300, 600, 900 and 1000 are
    // painted, giving 5 pages.
    for (int value = 0;; value += step) {
        QElapsedTimer page;
        page.start();
        bar->setValue(std::min(value, bar->maximum()));
        view.viewport()->repaint();
        slowest = std::max(slowest, Ms(page));
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    const double scrollMs = Ms(timer);
    std::printf("scroll: %d pages of %d rows in %.1f ms, %.3f ms per page, slowest %.3f ms\n",
                pages, step, scrollMs, scrollMs / pages, slowest);

    timer.restart();
    qsizetype characters = 0;
    // data() with no role reads the DisplayRole, so this times the text of every cell of the
    // model.
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            characters += model.index(row, column).data().toString().size();
    }
    // The time per cell is the milliseconds × 1000 divided by kRowCount × the column count.
    std::printf("every cell's text once: %.1f ms (%.2f us per cell, %lld characters)\n", Ms(timer),
                Ms(timer) * 1000.0 / (double(kRowCount) * model.columnCount()),
                static_cast<long long>(characters));

    std::printf("peak RSS: %ld KB\n", PeakRssKb());
    return 0;
}
