// Scans a tree of 100,000 files in pairs, ticks one file of each pair and presses Delete; reports
// how long the window takes to ask, which is how long it does not repaint. The answer is No, so
// nothing is removed. Run with QT_QPA_PLATFORM=offscreen; the tree goes to $BENCH_DIR (default
// /tmp/twinscout-deletebench) and is reused by later runs. DROP_CACHES=1 (root) empties the page
// and inode caches between the ticks and Delete.
#include "app/FrmTSCMain.h"
#include "config/LanguageTables.h"
#include "review/ResultModel.h"
#include "search/SearchHolper.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

namespace {

constexpr int kPairs = 50000;
constexpr int kFilesPerFolder = 500;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Two sides with the same names, sizes and contents, 500 files a folder.
bool MakeTree(const QString& root)
{
    const QString stamp = root + QStringLiteral("/tree.done");
    if (QFile::exists(stamp))
        return true;
    for (int i = 0; i < kPairs; ++i) {
        const QByteArray content = QByteArray::number(i).repeated(3);
        for (const char* side : {"left", "right"}) {
            const QString folder = QStringLiteral("%1/%2/%3")
                                       .arg(root, QLatin1StringView(side))
                                       .arg(i / kFilesPerFolder);
            if (i % kFilesPerFolder == 0 && !QDir().mkpath(folder))
                return false;
            QFile file(QStringLiteral("%1/file%2.bin").arg(folder).arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return false;
        }
    }
    QFile done(stamp);
    return done.open(QIODevice::WriteOnly);
}

// The window with its questions timed and answered No.
class TTimedWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;
    QElapsedTimer Clock;
    double AskedAtMs = -1;
    QString Question;

    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        if (AskedAtMs < 0) {
            AskedAtMs = Ms(Clock);
            Question = text;
        }
        return TTaskMessageDialog::Result(mbNo);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString base =
        qEnvironmentVariable("BENCH_DIR", QStringLiteral("/tmp/twinscout-deletebench"));
    const QString tree = base + QStringLiteral("/tree");
    const QString home = base + QStringLiteral("/home");
    QDir().mkpath(home);
    // Settings, registry and log stay in the bench's own folder.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home));
    QElapsedTimer timer;
    timer.start();
    if (!MakeTree(tree)) {
        std::fprintf(stderr, "cannot write the tree under %s\n", qPrintable(tree));
        return 1;
    }
    std::printf("tree of %d files ready in %.0f ms\n", 2 * kPairs, Ms(timer));

    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(&LanguageTables());
    environment.StartInstallReport = nullptr;
    TTimedWindow window(environment);
    window.Config().includePath = {tree};
    window.Config().CompareMode = 0; // names and sizes: the walk alone
    window.show();
    timer.restart();
    window.StartScan();
    while (window.ScanRunning() || window.SearchHolper()->IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("scan: %zu rows in %.0f ms\n", window.Rows().RowCount(), Ms(timer));

    TResultRows& rows = window.Rows();
    for (size_t i = 0; i + 1 < rows.RowCount(); ++i) {
        if (rows.Row(i)->Group == rows.Row(i + 1)->Group)
            rows.Row(i + 1)->Checked = true;
    }
    window.Model()->ChecksChanged();
    std::printf("ticked: %d\n", rows.CheckedCount());
    // DROP_CACHES=1 (root): the review took long enough for the files' inodes to leave memory.
    if (qEnvironmentVariableIntValue("DROP_CACHES") == 1) {
        QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
        sync();
        const bool dropped = drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
        drop.close();
        std::printf("caches dropped: %s\n", dropped ? "yes" : "no");
    }

    window.Clock.start();
    window.btnDelClick();
    std::printf("Delete to its question: %.1f ms; Delete handled after No: %.1f ms\n",
                window.AskedAtMs, Ms(window.Clock));
    std::printf("question: %s\n", qPrintable(window.Question.section(QLatin1Char('\n'), 0, 0)));
    return 0;
}
