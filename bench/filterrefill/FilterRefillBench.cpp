// Refills a result of 200,000 rows for a file-type filter: the matching on the worker and the
// listing on the window's thread, timed apart. The second figure is how long the window cannot
// repaint. Run with QT_QPA_PLATFORM=offscreen.
#include "review/FilterThread.h"
#include "review/ResultModel.h"
#include "review/ResultRows.h"
#include "search/FileRecordStore.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int kRowCount = 200000;

// Group g holds 2 + g % 3 files (for example, g = 5 gives 4 files), all with extension kExts[g %
// 8]. Only jpg and png are among the ten patterns, so 2 of every 8 groups match. The inner loop
// stops at kRowCount, so the last group may be cut short, but it is never empty, because the outer
// test runs first.
TDuplicateResult MakeResult(TFileRecordStore& store)
{
    static const char* const kExts[] = {"jpg", "png", "mp3", "pdf", "docx", "mkv", "txt", "zip"};
    TDuplicateResult result;
    int made = 0;
    for (int g = 0; made < kRowCount; ++g) {
        TDuplicateGroup group;
        for (int i = 0; i < 2 + g % 3 && made < kRowCount; ++i, ++made)
            group.append(store.NewFileFromPath(QStringLiteral("/home/user/Area %1/%2/file_%3.%4")
                                                   .arg(g % 8)
                                                   .arg(i * 7 + g % 997)
                                                   .arg(g)
                                                   .arg(QLatin1StringView(kExts[g % 8]))));
        result.append(group);
    }
    return result;
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TFileRecordStore store;
    const TDuplicateResult result = MakeResult(store);
    // Splitting on spaces gives ten glob patterns.
    const QStringList patterns =
        QStringLiteral("*.jpg *.jpeg *.png *.gif *.webp *.heic *.tif *.raw *.cr2 *.nef")
            .split(QLatin1Char(' '));
    TResultRows rows;
    TResultModel model(rows);
    rows.FillResultList(result, false);

    QElapsedTimer timer;
    timer.start();
    // These are indexes into `result` of the groups that pass the filter. Only this matching is
    // counted as the worker's share.
    const QList<int> shown = ShownGroups(result, patterns);
    const double matchMs = Ms(timer);

    timer.restart();
    // The listing stage repeats the window's refill inside one BeginFill/EndFill bracket: the rows
    // are cleared, the counter is reset, and each shown group is added.
    model.BeginFill();
    rows.ClearResultList();
    // FCount is printed below as the number of shown groups, so it has to start from zero before
    // the groups are added again.
    rows.FCount = 0;
    for (const int index : shown)
        rows.AddResultGroup(result.at(index), false);
    model.EndFill();
    const double listMs = Ms(timer);

    // A searched text tests every file of a group, not only the first.
    timer.restart();
    // No patterns, only a text. Group 995 (995 % 8 = 3) has the first file under "Area 3/995",
    // which holds the text "Area 3/99" apart from letter case.
    const QList<int> found = ShownGroups(result, {}, QStringLiteral("AREA 3/99"));
    const double searchMs = Ms(timer);

    std::printf("rows %d, groups %lld, shown groups %d, shown rows %zu\n", kRowCount,
                static_cast<long long>(result.size()), rows.FCount, rows.RowCount());
    std::printf("matching on the worker: %.1f ms\nlisting on the window's thread: %.1f ms\n",
                matchMs, listMs);
    std::printf("searching a text on the worker: %.1f ms (%lld groups)\n", searchMs,
                static_cast<long long>(found.size()));
    return 0;
}
