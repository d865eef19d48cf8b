// Export timings of a large result list; run by hand, never part of ctest.
//   twinscout-exportbench [ROWS] [FOLDER]
#include "export/ExportFile.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

// Rows come from the first argument (200000 when absent) and the target folder from the second;
// each export kind is written and timed on its own, and the run stops at the first failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // A ROWS that is not a number turns into 0 through toInt, so it ends in the usage message
    // below just as a negative count does.
    const int count = arguments.size() > 1 ? arguments.at(1).toInt() : 200000;
    // The folder and the four files in it are removed when `temporary` goes out of scope, so
    // nothing is left behind after a run.
    QTemporaryDir temporary(arguments.size() > 2 ? arguments.at(2) + QStringLiteral("/exportbench-XXXXXX")
                                                 : QString());
    if (count <= 0 || !temporary.isValid()) {
        fputs("usage: twinscout-exportbench [ROWS] [FOLDER]\n", stderr);
        return 2;
    }
    TExportRows rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Groups of three copies in folders of realistic depth; every 50th file at midnight.
        const TDateTime day = 44000.0 + (i / 3) % 2000;
        // Every 50th row gets no time of day; the others get a fraction of a day from the seconds
        // count. For example, i = 1 gives 7919 / 86400 ≈ 0.0917.
        const double time = i % 50 == 0 ? 0.0 : ((i * 7919) % 86400) / 86400.0;
        // Three consecutive rows share an IMG number and a size, because both use i / 3, and they
        // differ only in the trip folder. For example, i = 4 gives year 2004, trip 1, IMG_000001
        // and a size of 8919; the creation date is one day before the modification date.
        rows.push_back({QStringLiteral("/home/user/Pictures/%1/trip %2/IMG_%3.jpg")
                            .arg(2000 + (i % 24))
                            .arg(i % 3)
                            .arg(i / 3, 6, 10, QLatin1Char('0')),
                        1000 + (static_cast<qint64>(i / 3) * 7919) % 50000000, day + time,
                        day - 1 + time});
    }
    const QStringList headers{QStringLiteral("Name"), QStringLiteral("Size"),
                             QStringLiteral("Date Modified"), QStringLiteral("Date Created")};
    printf("%d rows\n", count);
    for (const TExportKind kind :
         {TExportKind::Csv, TExportKind::Text, TExportKind::Html, TExportKind::Excel}) {
        const QString path = temporary.filePath(QStringLiteral("list.") + ExportSuffix(kind));
        QElapsedTimer clock;
        clock.start();
        QString error;
        const bool written = WriteExportFile(path, kind, rows, headers, &error);
        // Only WriteExportFile is inside the timed span; building the path and printing are not.
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!written) {
            fprintf(stderr, "%s: %s\n", qPrintable(ExportSuffix(kind)), qPrintable(error));
            return 1;
        }
        // Sizes are printed in decimal megabytes (1e6 bytes).
        printf("%-5s %7.3f s  %9.1f MB\n", qPrintable(ExportSuffix(kind)), seconds,
               static_cast<double>(QFileInfo(path).size()) / 1e6);
    }
    return 0;
}
