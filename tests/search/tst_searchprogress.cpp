// The order and meaning of the worker's progress messages, for each mode and for a stop.
#include "app/ScanProgressText.h"
#include "FixtureTree.h"
#include "search/DuplicateFileThread.h"
#include "search/FolderRules.h"

namespace {

using TPhases = QList<quintptr>;

// Everything one worker run leaves behind: the posted messages in order, their phase codes, the
// groups found, and the counters, which are held by shared pointer so they outlive the worker.
struct TRun
{
    QList<TMessageLog::TEntry> Entries;
    TPhases Phases;
    TDuplicateResult Groups;
    std::shared_ptr<TScanCounters> Counters;
};

// Runs a worker on this thread, so that a hook can stop it at an exact message.
TRun RunWorker(const QStringList& roots, TDuplicateType mode, quint32 stopAtPhase = 0,
               bool withTarget = true, int threads = 1,
               const std::function<void(quint32, const TScanCounters&)>& watch = {})
{
    TMessageLog log;
    TSearchResult result;
    // With a null target the worker posts no messages at all, yet still searches;
    // nullTargetPostsNothing relies on this.
    TDuplicateFileThread worker(withTarget ? &log : nullptr);
    worker.FDuplicateResult = &result;
    worker.FPaths = RemoveNestedPaths(roots);
    worker.FdtMode = mode;
    worker.FbeginSize = 1;
    worker.FDigestThreads = threads;
    // The hook runs for each posted message. It first shows the live counters to `watch`, then
    // raises FStop at the first message whose phase equals stopAtPhase; a stopAtPhase of 0 never
    // stops. `watch` is captured by reference, which holds only because Execute returns before
    // RunWorker does.
    worker.FPostHook = [&worker, stopAtPhase, &watch](quint32 phase, qintptr) {
        if (watch)
            watch(phase, *worker.FCounters);
        if (stopAtPhase != 0 && phase == stopAtPhase)
            worker.FStop.fetch_add(1);
    };
    // Execute runs the whole search on this thread, so every hook call happens between two
    // messages and a stop lands at an exact point.
    worker.Execute();
    // Drained before reading, so that Entries and Phases hold every message the run posted.
    log.DrainNow();
    return {log.Entries, log.Phases(), result.Groups, worker.FCounters};
}

// Builds `count` copies of one phase, e.g. Repeat(psHashFile, 3) gives three hash-file messages in
// a row.
TPhases Repeat(quintptr phase, qsizetype count)
{
    return TPhases(count, phase);
}

} // namespace

class TestSearchProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phasesInOrder_data();
    void phasesInOrder();
    void hashFilePostedForEachCandidate();
    void stopDuringWalk();
    void stopDuringDigest();
    void nullTargetPostsNothing();
    void severalThreadsKeepTheOrderOfOne();
    void countersFollowTheStages_data();
    void countersFollowTheStages();
    void progressText_data();
    void progressText();
    void secondsLeftWaitsForAStablePace_data();
    void secondsLeftWaitsForAStablePace();
};

void TestSearchProgress::phasesInOrder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<TPhases>("expected");

    // Two folders: the root and one subfolder, so two folder messages.
    const TPhases walk = {psSearchStart, psCollectStart, psFolderDone, psFolderDone, psCollectDone};
    const TPhases tail = {psGroupStart, psGroupDone, psSearchDone};
    QTest::newRow("name and size") << int(dtFileName) << true << (walk + tail);
    QTest::newRow("size only") << int(dtDataSize) << true << (walk + tail);
    // Three hash-file messages: single has a size of its own and is pruned, which leaves a.txt,
    // sub/a.txt and sub/b.txt, all 4 bytes long.
    QTest::newRow("full digest") << int(dtMd5) << true
                                 << (walk + TPhases{psHashStart} + Repeat(psHashFile, 3) +
                                     TPhases{psHashDone} + tail);
    QTest::newRow("partial digest")
        << int(dtMd5Part) << true
        << (walk + TPhases{psHashStart} + Repeat(psHashFile, 3) + TPhases{psHashDone} + tail);
    // Even with no files, the digest step still posts its start and done messages, with nothing
    // between them.
    QTest::newRow("no files") << int(dtMd5) << false
                              << (walk + TPhases{psHashStart, psHashDone} + tail);
}

void TestSearchProgress::phasesInOrder()
{
    QFETCH(int, mode);
    QFETCH(bool, withFiles);
    QFETCH(TPhases, expected);

    TFixtureTree tree;
    tree.MakeFolder(QStringLiteral("sub"));
    if (withFiles) {
        tree.Write(QStringLiteral("a.txt"), "same");
        tree.Write(QStringLiteral("sub/a.txt"), "same");
        tree.Write(QStringLiteral("sub/b.txt"), "diff");
        tree.Write(QStringLiteral("sub/single"), "a size of its own");
    }
    const TRun run = RunWorker({tree.Root()}, static_cast<TDuplicateType>(mode));
    QCOMPARE(run.Phases, expected);
    // Counts: folder messages carry the files collected so far, the prune what is left.
    const qintptr collected = withFiles ? 4 : 0;
    const qintptr left = withFiles ? 3 : 0;
    // Entry 3 is the second and last folder message, so it carries all 4 collected files.
    QCOMPARE(run.Entries.at(3).LParam, collected);
    // Entry 4 is psCollectDone, which carries what remains after the size prune: 4 files minus
    // single gives 3.
    QCOMPARE(run.Entries.at(4).LParam, left);
    // Every mode makes one group of the two "same" files, whose first member stays listed.
    const auto groupDone = run.Entries.at(run.Entries.size() - 2);
    QCOMPARE(groupDone.WParam, quintptr(psGroupDone));
    QCOMPARE(groupDone.LParam, qintptr(withFiles ? 1 : 0));
}

void TestSearchProgress::hashFilePostedForEachCandidate()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("s1"), "ab");
    tree.Write(QStringLiteral("s2"), "ab");
    tree.Write(QStringLiteral("l1"), "abcd");
    tree.Write(QStringLiteral("l2"), "abcd");
    // All four files share a size with another, so psHashStart is expected to carry 4 candidates
    // and one hash-file message is expected for each.
    const TRun run = RunWorker({tree.Root()}, dtMd5);
    QStringList texts;
    int hashFiles = 0;
    for (const auto& entry : run.Entries) {
        if (entry.WParam == psHashStart)
            QCOMPARE(entry.LParam, qintptr(4));
        if (entry.WParam != psHashFile)
            continue;
        ++hashFiles;
        // A message within a moment of the last named one carries no path.
        if (!entry.Text.isEmpty())
            texts.append(entry.Text.mid(tree.Root().size() + 1));
    }
    QCOMPARE(hashFiles, 4);
    // The list is sorted by size, so a small file comes first, and its message is named.
    QVERIFY(!texts.isEmpty());
    QVERIFY(texts.first() == QStringLiteral("s1") || texts.first() == QStringLiteral("s2"));
    for (const QString& text : texts)
        QVERIFY2(QStringList({"s1", "s2", "l1", "l2"}).contains(text), qPrintable(text));
    QCOMPARE(run.Groups.size(), 2);
}

void TestSearchProgress::stopDuringWalk()
{
    TFixtureTree tree;
    for (const char* folder : {"a", "b", "c"})
        for (const char* file : {"x", "y"})
            tree.Write(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(file)),
                       "same");
    for (TDuplicateType mode : {dtFileName, dtMd5}) {
        // The run stops at the first folder message, which is posted once a subfolder (a, b or c)
        // has been walked.
        const TRun run = RunWorker({tree.Root()}, mode, psFolderDone);
        QVERIFY(!run.Phases.contains(psCollectDone));
        QVERIFY(!run.Phases.contains(psHashDone));
        QCOMPARE(run.Phases.mid(run.Phases.size() - 3),
                 TPhases({psGroupStart, psGroupDone, psSearchDone}));
        // The first folder and the root finish; the other folders are never entered.
        QCOMPARE(run.Phases.count(psFolderDone), 2);
        if (mode == dtMd5) {
            // The digest step still digests the first candidate before it sees the stop.
            QCOMPARE(run.Phases.count(psHashStart), 1);
            // Folder a holds x and y, both "same", so one candidate pair reaches the digest step,
            // and only one file is digested before the stop.
            QCOMPARE(run.Phases.count(psHashFile), 1);
        }
    }
}

void TestSearchProgress::stopDuringDigest()
{
    TFixtureTree tree;
    for (int i = 0; i < 6; ++i)
        tree.Write(QStringLiteral("f%1").arg(i), "same");
    // Large files are digested apart from the ordered pass; a stop ends that work as well.
    tree.Write(QStringLiteral("large1"), PatternBytes(3 << 20, 1));
    tree.Write(QStringLiteral("large2"), PatternBytes(3 << 20, 1));
    const TRun run = RunWorker({tree.Root()}, dtMd5, psHashFile);
    // Only the root is walked, so there is one folder message, and the stop at the first hash-file
    // message leaves exactly one.
    QCOMPARE(run.Phases,
             TPhases({psSearchStart, psCollectStart, psFolderDone, psCollectDone, psHashStart,
                      psHashFile, psGroupStart, psGroupDone, psSearchDone}));
    // One digested file has no partner, so no group.
    QVERIFY(run.Groups.isEmpty());
    const TRun full = RunWorker({tree.Root()}, dtMd5);
    // Without a stop, the six small files form one group and the two large files form the other.
    QCOMPARE(full.Groups.size(), 2);
}

void TestSearchProgress::nullTargetPostsNothing()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("a"), "same");
    tree.Write(QStringLiteral("b"), "same");
    const TRun run = RunWorker({tree.Root()}, dtMd5, 0, false);
    QVERIFY(run.Entries.isEmpty());
    // The one group of a and b shows that the search result does not depend on having a message
    // target.
    QCOMPARE(run.Groups.size(), 1);
}

void TestSearchProgress::severalThreadsKeepTheOrderOfOne()
{
    // Many folders of uneven depth, so that threads finish them out of order.
    TFixtureTree tree;
    for (int i = 0; i < 40; ++i) {
        QString folder = QStringLiteral("f%1").arg(i);
        // The depth is i % 4, so the nesting cycles through 0 to 3 extra levels.
        for (int depth = 0; depth < i % 4; ++depth)
            folder += QStringLiteral("/d%1").arg(depth);
        for (int j = 0; j < 5; ++j)
            tree.Write(QStringLiteral("%1/file%2").arg(folder).arg(j),
                       PatternBytes(100 + (i + j) % 7 * 1000, (i * j) % 5));
    }
    // Each message becomes "phase:text", or "phase:count" when the text is null, so the comparison
    // covers counts as well as paths.
    auto messages = [](const TRun& run) {
        QStringList texts;
        for (const auto& entry : run.Entries)
            texts.append(
                QStringLiteral("%1:%2")
                    .arg(entry.WParam)
                    .arg(entry.Text.isNull() ? QString::number(entry.LParam) : entry.Text));
        return texts;
    };
    const TRun one = RunWorker({tree.Root()}, dtMd5, 0, true, 1);
    // There are 40 top folders, 60 nested ones and the root, which makes 101 folder messages.
    QVERIFY(one.Phases.count(psFolderDone) > 40);
    // Several rounds give an ordering race more chances to show up than a single run would.
    for (int round = 0; round < 3; ++round) {
        const TRun several = RunWorker({tree.Root()}, dtMd5, 0, true, 4);
        QCOMPARE(messages(several), messages(one));
        QCOMPARE(several.Groups.size(), one.Groups.size());
    }
}

void TestSearchProgress::countersFollowTheStages_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("filesRead");
    QTest::newRow("full digest") << int(dtMd5) << 3LL;
    QTest::newRow("partial digest") << int(dtMd5Part) << 3LL;
    QTest::newRow("name and size reads nothing") << int(dtFileName) << 0LL;
}

void TestSearchProgress::countersFollowTheStages()
{
    QFETCH(int, mode);
    QFETCH(qint64, filesRead);
    TFixtureTree tree;
    tree.Write(QStringLiteral("a.txt"), "same");
    tree.Write(QStringLiteral("sub/a.txt"), "same");
    tree.Write(QStringLiteral("sub/b.txt"), "diff");
    tree.Write(QStringLiteral("sub/single"), "a size of its own");
    QList<int> stages;
    // -1 marks that no folder message has been seen yet, so only the first one is recorded.
    qint64 listedAtFirstFolder = -1;
    const TRun run = RunWorker({tree.Root()}, static_cast<TDuplicateType>(mode), 0, true, 1,
                               [&](quint32 phase, const TScanCounters& counters) {
                                   // A stage is recorded only when it differs from the last one,
                                   // which turns the per-message calls into the sequence of
                                   // distinct stages.
                                   if (stages.isEmpty() || stages.last() != counters.Stage)
                                       stages.append(counters.Stage);
                                   if (phase == psFolderDone && listedAtFirstFolder < 0)
                                       listedAtFirstFolder = counters.FilesListed;
                               });
    // The live count is never behind the walk-order count of the first folder message.
    QVERIFY(listedAtFirstFolder >= run.Entries.at(2).LParam);
    QCOMPARE(run.Counters->FilesListed.load(), 4);
    QCOMPARE(run.Counters->FilesToRead.load(), 3);
    // Three candidates of 4 bytes each make 12 bytes to read; the pruned single file is not
    // counted.
    QCOMPARE(run.Counters->BytesToRead.load(), 12);
    QCOMPARE(run.Counters->FilesRead.load(), filesRead);
    // Each file read is 4 bytes long, so bytes read equal filesRead times 4; name-and-size mode
    // reads nothing.
    QCOMPARE(run.Counters->BytesRead.load(), filesRead * 4);
    QCOMPARE(run.Counters->Stage.load(), int(ssGrouping));
    QList<int> expected{ssListing, ssComparingSizes};
    if (filesRead > 0)
        expected.append(ssReading);
    expected.append(ssGrouping);
    // The comparison starts at the first ssListing, because stages seen before it are not part of
    // the expected sequence.
    QCOMPARE(stages.mid(stages.indexOf(ssListing)), expected);
}

void TestSearchProgress::progressText_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<qint64>("stageMs");
    QTest::addColumn<qint64>("filesRead");
    QTest::addColumn<qint64>("bytesRead");
    QTest::addColumn<qint64>("filesToRead");
    QTest::addColumn<qint64>("bytesToRead");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing runs") << int(ssNone) << 0LL << 0LL << 0LL << 0LL << 0LL << "";
    QTest::newRow("listing") << int(ssListing) << 0LL << 0LL << 0LL << 0LL << 0LL
                             << "Listing folders";
    // At 2,000 ms the stage is under the 3-second wait that SecondsLeft keeps, so no time is
    // shown; 1,536 bytes are written as 1.50 KB.
    QTest::newRow("reading, too early for a time")
        << int(ssReading) << 2000LL << 5LL << 512LL << 10LL << 1536LL
        << "Reading contents: 5 of 10 files, 512 Bytes of 1.50 KB";
    // Traced: 500 of 1,000 bytes in 4 s leaves 500 bytes at the same pace, which is 4 s. The
    // singular "file" is used for a count of 1.
    QTest::newRow("reading, one file, seconds left")
        << int(ssReading) << 4000LL << 0LL << 500LL << 1LL << 1000LL
        << "Reading contents: 0 of 1 file, 500 Bytes of 1,000 Bytes, about 4 seconds left";
    // Traced: 900 of 1,000 bytes in 9 s leaves 100 bytes, which is 1 s, written in the singular.
    QTest::newRow("reading, one second left")
        << int(ssReading) << 9000LL << 9LL << 900LL << 10LL << 1000LL
        << "Reading contents: 9 of 10 files, 900 Bytes of 1,000 Bytes, about 1 second left";
    // By files, 9 of 10 in 60 s would leave about 7 s, but by bytes, 100 of 1,000 in 60 s leaves
    // 900 bytes, which is 540 s, shown as 9 minutes.
    QTest::newRow("reading, minutes left by bytes, not files")
        << int(ssReading) << 60000LL << 9LL << 100LL << 10LL << 1000LL
        << "Reading contents: 9 of 10 files, 100 Bytes of 1,000 Bytes, about 9 minutes left";
    QTest::newRow("grouping") << int(ssGrouping) << 0LL << 0LL << 0LL << 0LL << 0LL
                              << "Grouping the duplicates";
}

void TestSearchProgress::progressText()
{
    QFETCH(int, stage);
    TScanProgressView view;
    view.Stage = stage;
    QFETCH(qint64, stageMs);
    view.StageMs = stageMs;
    QFETCH(qint64, filesRead);
    view.FilesRead = filesRead;
    QFETCH(qint64, bytesRead);
    view.BytesRead = bytesRead;
    QFETCH(qint64, filesToRead);
    view.FilesToRead = filesToRead;
    QFETCH(qint64, bytesToRead);
    view.BytesToRead = bytesToRead;
    QTEST(ScanProgressText(view), "text");
}

void TestSearchProgress::secondsLeftWaitsForAStablePace_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("left");
    // -1 means no estimate yet.
    QTest::newRow("under 3 seconds") << 2999LL << 50LL << 100LL << -1LL;
    // Only 4 percent is done, so the pace is not yet trusted, however long the run has gone on.
    QTest::newRow("under 5 percent") << 10000LL << 4LL << 100LL << -1LL;
    // Traced: 5 done in 3,000 ms is 600 ms each, and the remaining 95 take 57,000 ms, which is 57
    // s.
    QTest::newRow("5 percent after 3 seconds") << 3000LL << 5LL << 100LL << 57LL;
    // Traced: 50 done in 10,000 ms leaves 50 more at 200 ms each, which is 10 s.
    QTest::newRow("half way") << 10000LL << 50LL << 100LL << 10LL;
    // Traced: 2 done in 3,000 ms leaves 1 at 1,500 ms, which rounds up to 2 s, never down.
    QTest::newRow("rounds up") << 3000LL << 2LL << 3LL << 2LL;
    QTest::newRow("done") << 5000LL << 100LL << 100LL << 0LL;
    // A total of zero gives no estimate rather than zero seconds.
    QTest::newRow("nothing to do") << 5000LL << 0LL << 0LL << -1LL;
}

void TestSearchProgress::secondsLeftWaitsForAStablePace()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QTEST(SecondsLeft(elapsedMs, done, total), "left");
}

QTEST_GUILESS_MAIN(TestSearchProgress)
#include "tst_searchprogress.moc"
