// The command line stopped part way: killed with SIGKILL, or stopped by SIGINT or SIGTERM with
// and without --keep-partial; the same scan run again finds what a scan to the end finds.
#include "FixtureTree.h"

#include <csignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

namespace {

struct TCliRun
{
    bool Crashed = false; // ended by a signal
    int Signal = 0;       // which one, when known
    int Status = -1;
    QJsonObject Json;
    QByteArray Err;
};

// `signalAfter`, when not empty, makes the program send itself a signal once it has written
// its first part of digests to the cache (see TCachedDigests::BeginParts).
TCliRun RunScan(const QStringList& arguments, const QString& home, const QString& signalAfter = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    if (!signalAfter.isEmpty())
        environment.insert("TWINSCOUT_TEST_SIGNAL_AFTER_DIGESTS", signalAfter);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TWINSCOUT_CLI"),
                  QStringList{"scan", "--format", "json", "--threads", "1", "--quiet"} + arguments);
    if (!process.waitForFinished(60000))
        qFatal("the scan did not end");
    TCliRun run;
    run.Crashed = process.exitStatus() != QProcess::NormalExit;
    run.Status = run.Crashed ? -1 : process.exitCode();
    run.Json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.Err = process.readAllStandardError();
    return run;
}

// Each group as its sorted paths joined by newlines.
QSet<QString> Groups(const QJsonObject& json)
{
    QSet<QString> groups;
    for (const QJsonValue& group : json["groups"].toArray()) {
        QStringList paths;
        for (const QJsonValue& file : group.toObject()["files"].toArray())
            paths.append(file.toObject()["path"].toString());
        paths.sort();
        groups.insert(paths.join(QLatin1Char('\n')));
    }
    return groups;
}

qint64 FilesRead(const QJsonObject& json)
{
    return json["stats"].toObject()["files_read"].toInteger(-1);
}

} // namespace

class TestCliResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedScanResumes_data();
    void killedScanResumes();
    void signalStopsTheScan_data();
    void signalStopsTheScan();

private:
    std::unique_ptr<TFixtureTree> fTree;
};

void TestCliResume::initTestCase()
{
    fTree = std::make_unique<TFixtureTree>();
    // Forty pairs of copies, each pair a size of its own, and a file beside each pair that
    // only shares its size.
    for (int i = 0; i < 40; ++i) {
        const int size = 1000 + 97 * i;
        fTree->Write(QString("data/a/%1.bin").arg(i), PatternBytes(size, i));
        fTree->Write(QString("data/b/%1.bin").arg(i), PatternBytes(size, i));
        fTree->Write(QString("data/c/%1.bin").arg(i), PatternBytes(size, 1000 + i));
    }
    // The cache trusts no file changed in the two seconds before a scan began.
    QTest::qWait(2100);
}

void TestCliResume::killedScanResumes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("full") << "full";
    QTest::newRow("partial") << "partial";
}

void TestCliResume::killedScanResumes()
{
    QFETCH(QString, mode);
    QTemporaryDir home;
    const QStringList scan{"--mode", mode, fTree->Path("data")};
    const TCliRun full = RunScan(scan + QStringList{"--no-cache"}, home.path());
    QCOMPARE(full.Status, 0);
    QCOMPARE(Groups(full.Json).size(), 40);
    QCOMPARE(full.Json["complete"].toBool(), true);
    const qint64 readByFull = FilesRead(full.Json);
    QCOMPARE(readByFull, qint64(120));

    const TCliRun killed = RunScan(scan, home.path(), "10");
    QVERIFY2(killed.Crashed, killed.Err.constData());

    const TCliRun resumed = RunScan(scan, home.path());
    QCOMPARE(resumed.Status, 0);
    QCOMPARE(resumed.Json["complete"].toBool(), true);
    QCOMPARE(Groups(resumed.Json), Groups(full.Json));
    // At least the part written before the kill is taken from the cache.
    QVERIFY2(FilesRead(resumed.Json) <= readByFull - 10,
             qPrintable(QString::number(FilesRead(resumed.Json))));
}

void TestCliResume::signalStopsTheScan_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("keepPartial");
    QTest::newRow("SIGINT, keep partial") << int(SIGINT) << true;
    QTest::newRow("SIGTERM, keep partial") << int(SIGTERM) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
}

void TestCliResume::signalStopsTheScan()
{
    QFETCH(int, signal);
    QFETCH(bool, keepPartial);
    QTemporaryDir home;
    const QStringList scan{"--mode", "full", fTree->Path("data")};
    const TCliRun full = RunScan(scan + QStringList{"--no-cache"}, home.path());
    QCOMPARE(Groups(full.Json).size(), 40);

    const QStringList options = keepPartial ? QStringList{"--keep-partial"} : QStringList{};
    const TCliRun stopped = RunScan(options + scan, home.path(), QString("10:%1").arg(signal));
    if (signal == SIGTERM && !keepPartial) {
        // As before: SIGTERM ends the program; the digests written so far stay.
        QVERIFY(stopped.Crashed);
    } else {
        QCOMPARE(stopped.Status, keepPartial ? 3 : 0);
        QCOMPARE(stopped.Json["complete"].toBool(), false);
        QCOMPARE(stopped.Json["stats"].toObject()["incomplete"].toBool(), true);
        // Only whole groups, each as the full scan finds it; the rest were not yet compared.
        const QSet<QString> kept = Groups(stopped.Json);
        QVERIFY(kept.size() < 40);
        QVERIFY(full.Json.contains("groups"));
        for (const QString& group : kept)
            QVERIFY2(Groups(full.Json).contains(group), qPrintable(group));
        QVERIFY2(stopped.Err.contains("incomplete"), stopped.Err.constData());
        if (keepPartial)
            QVERIFY2(stopped.Err.contains("Run the same scan again to resume"),
                     stopped.Err.constData());
    }

    // The same scan again is the resume.
    const TCliRun resumed = RunScan(options + scan, home.path());
    QCOMPARE(resumed.Status, 0);
    QCOMPARE(resumed.Json["complete"].toBool(), true);
    QCOMPARE(Groups(resumed.Json), Groups(full.Json));
    QVERIFY(FilesRead(resumed.Json) < FilesRead(full.Json));
}

QTEST_GUILESS_MAIN(TestCliResume)
#include "tst_cliresume.moc"
