// A search stopped part way: the groups it keeps are whole, the digests it made stay in the
// cache, and the same search run again finds what a search to the end finds, reading less.
#include "FixtureTree.h"
#include "search/DuplicateFileThread.h"
#include "search/FolderRules.h"
#include "search/SearchProgress.h"
#include "SearchRun.h"

#include <memory>
#include <QTemporaryDir>
#include <vector>

namespace {

struct TRun
{
    QString Groups; // sorted names in each group, groups sorted, "a,b|c,d"
    bool Stopped = false;
    qint64 ContentsRead = 0;
};

// Runs one search on this thread with one reading thread, so that a stop at the `stopAt`-th
// message of `phase` comes at the same point every time; 0 runs it to its end.
TRun RunSearch(const QString& root, TDuplicateType mode, const QString& cachePath = {},
               quint32 phase = psHashFile, int stopAt = 0)
{
    TMessageLog log;
    TSearchResult result;
    TDuplicateFileThread worker(&log);
    worker.FDuplicateResult = &result;
    worker.FPaths = RemoveNestedPaths({root});
    worker.FdtMode = mode;
    worker.FbeginSize = 1;
    worker.FDigestThreads = 1;
    worker.FDigestCachePath = cachePath;
    int seen = 0;
    worker.FPostHook = [&](quint32 posted, qintptr) {
        if (stopAt > 0 && posted == phase && ++seen == stopAt)
            worker.FStop.fetch_add(1);
    };
    worker.Execute();
    log.DrainNow();
    return {SortedGroupNames(result.Groups), result.Stopped, worker.FCounters->ContentsRead.load()};
}

} // namespace

class TestResumeScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stoppedSearchKeepsOnlyWholeGroups_data();
    void stoppedSearchKeepsOnlyWholeGroups();
    void stopDuringWalkKeepsNoGroup_data();
    void stopDuringWalkKeepsNoGroup();
    void resumeAfterStopFindsWhatAFullSearchFinds_data();
    void resumeAfterStopFindsWhatAFullSearchFinds();

private:
    std::unique_ptr<TFixtureTree> fTree;
    int fCandidates = 0;
};

void TestResumeScan::initTestCase()
{
    fTree = std::make_unique<TFixtureTree>();
    // Size classes read one after the other, smallest first; in each, copies and files that
    // only share the size.
    fTree->Write("s/b1", PatternBytes(100, 1));
    fTree->Write("s/b2", PatternBytes(100, 1));
    for (const char* name : {"m/a1", "m/a2", "m/a3"})
        fTree->Write(name, PatternBytes(3000, 2));
    fTree->Write("m/c1", PatternBytes(5000, 3));
    fTree->Write("m/c2", PatternBytes(5000, 3));
    fTree->Write("m/c3", PatternBytes(5000, 4));
    fTree->Write("l/d1", PatternBytes(20000, 5));
    fTree->Write("l/d2", PatternBytes(20000, 5));
    fTree->Write("l/e1", PatternBytes(40000, 6));
    fTree->Write("l/e2", PatternBytes(40000, 6));
    fTree->Write("l/x", PatternBytes(40000, 7));
    fCandidates = 13;
    // The cache trusts no file changed in the two seconds before a search began.
    QTest::qWait(2100);
}

void TestResumeScan::stoppedSearchKeepsOnlyWholeGroups_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withCache");
    QTest::newRow("whole content") << int(dtMd5) << false;
    QTest::newRow("first and last bytes") << int(dtMd5Part) << false;
    // With a cache, a file whose fingerprint no other shares is digested all the same.
    QTest::newRow("whole content, cache") << int(dtMd5) << true;
    QTest::newRow("first and last bytes, cache") << int(dtMd5Part) << true;
}

void TestResumeScan::stoppedSearchKeepsOnlyWholeGroups()
{
    QFETCH(int, mode);
    QFETCH(bool, withCache);
    // Each search starts from an empty cache of its own.
    std::vector<std::unique_ptr<QTemporaryDir>> caches;
    const auto run = [&](int stopAt) {
        QString cachePath;
        if (withCache) {
            caches.push_back(std::make_unique<QTemporaryDir>());
            cachePath = caches.back()->filePath("digests.sqlite");
        }
        return RunSearch(fTree->Root(), TDuplicateType(mode), cachePath, psHashFile, stopAt);
    };
    const TRun full = run(0);
    QCOMPARE(full.Groups, QString("a1,a2,a3|b1,b2|c1,c2|d1,d2|e1,e2"));
    QVERIFY(!full.Stopped);
    const QStringList whole = full.Groups.split(QLatin1Char('|'));
    // Stopped after each candidate in turn: every group kept is one the full search finds.
    // Stopped after a1 and a2 were read, a3 not, "a1,a2" would lack a copy.
    for (int stopAt = 1; stopAt <= fCandidates; ++stopAt) {
        const TRun stopped = run(stopAt);
        QVERIFY(stopped.Stopped);
        if (stopped.Groups.isEmpty())
            continue;
        for (const QString& group : stopped.Groups.split(QLatin1Char('|')))
            QVERIFY2(whole.contains(group),
                     qPrintable(QString("stopped at %1: %2").arg(stopAt).arg(stopped.Groups)));
    }
    // Groups read to their last member are kept, also beside a member that has no copy (c3).
    QCOMPARE(run(8).Groups, QString("a1,a2,a3|b1,b2|c1,c2"));
    QCOMPARE(run(5).Groups, QString("a1,a2,a3|b1,b2"));
    QCOMPARE(run(4).Groups, QString("b1,b2"));
}

void TestResumeScan::stopDuringWalkKeepsNoGroup_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("name and size") << int(dtFileName);
    QTest::newRow("size") << int(dtDataSize);
    QTest::newRow("whole content") << int(dtMd5);
}

void TestResumeScan::stopDuringWalkKeepsNoGroup()
{
    QFETCH(int, mode);
    // Folders not yet listed could hold a copy of any file.
    const TRun run = RunSearch(fTree->Root(), TDuplicateType(mode), {}, psFolderDone, 1);
    QVERIFY(run.Stopped);
    QCOMPARE(run.Groups, QString());
}

void TestResumeScan::resumeAfterStopFindsWhatAFullSearchFinds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("stopAt");
    for (int stopAt : {3, 6, 9, 12}) {
        QTest::addRow("whole content, stopped at %d", stopAt) << int(dtMd5) << stopAt;
        QTest::addRow("first and last bytes, stopped at %d", stopAt) << int(dtMd5Part) << stopAt;
    }
}

void TestResumeScan::resumeAfterStopFindsWhatAFullSearchFinds()
{
    QFETCH(int, mode);
    QFETCH(int, stopAt);
    const auto type = TDuplicateType(mode);
    const TRun full = RunSearch(fTree->Root(), type);
    QCOMPARE(full.ContentsRead, qint64(fCandidates));

    QTemporaryDir cacheDir;
    const QString cache = cacheDir.filePath("digests.sqlite");
    const TRun stopped = RunSearch(fTree->Root(), type, cache, psHashFile, stopAt);
    QVERIFY(stopped.Stopped);
    const TRun resumed = RunSearch(fTree->Root(), type, cache);
    QVERIFY(!resumed.Stopped);
    QCOMPARE(resumed.Groups, full.Groups);
    // What the stopped search digested is not read again.
    QVERIFY2(resumed.ContentsRead < full.ContentsRead,
             qPrintable(
                 QString("%1 of %2 read again").arg(resumed.ContentsRead).arg(full.ContentsRead)));
    // A third run takes everything from the cache.
    const TRun again = RunSearch(fTree->Root(), type, cache);
    QCOMPARE(again.Groups, full.Groups);
}

QTEST_GUILESS_MAIN(TestResumeScan)
#include "tst_resumescan.moc"
