// The order and meaning of the worker's progress messages, for each mode and for a stop.
#include "FixtureTree.h"
#include "search/DuplicateFileThread.h"
#include "search/FolderRules.h"

namespace {

using TPhases = QList<quintptr>;

struct TRun
{
    QList<TMessageLog::TEntry> Entries;
    TPhases Phases;
    TDuplicateResult Groups;
};

// Runs a worker on this thread, so that a hook can stop it at an exact message.
TRun RunWorker(const QStringList& roots, TDuplicateType mode, quint32 stopAtPhase = 0,
               bool withTarget = true, int threads = 1)
{
    TMessageLog log;
    TSearchResult result;
    TDuplicateFileThread worker(withTarget ? &log : nullptr);
    worker.FDuplicateResult = &result;
    worker.FPaths = RemoveNestedPaths(roots);
    worker.FdtMode = mode;
    worker.FbeginSize = 1;
    worker.FDigestThreads = threads;
    if (stopAtPhase != 0) {
        worker.FPostHook = [&worker, stopAtPhase](quint32 phase, qintptr) {
            if (phase == stopAtPhase)
                worker.FStop.fetch_add(1);
        };
    }
    worker.Execute();
    log.DrainNow();
    return {log.Entries, log.Phases(), result.Groups};
}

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
    void hashFileNamesEachCandidateInListOrder();
    void stopDuringWalk();
    void stopDuringDigest();
    void nullTargetPostsNothing();
    void severalThreadsKeepTheOrderOfOne();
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
    QTest::newRow("full digest") << int(dtMd5) << true
                                 << (walk + TPhases{psHashStart} + Repeat(psHashFile, 3) +
                                     TPhases{psHashDone} + tail);
    QTest::newRow("partial digest")
        << int(dtMd5Part) << true
        << (walk + TPhases{psHashStart} + Repeat(psHashFile, 3) + TPhases{psHashDone} + tail);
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
    QCOMPARE(run.Entries.at(3).LParam, collected);
    QCOMPARE(run.Entries.at(4).LParam, left);
    // Every mode makes one group of the two "same" files, whose first member stays listed.
    const auto groupDone = run.Entries.at(run.Entries.size() - 2);
    QCOMPARE(groupDone.WParam, quintptr(psGroupDone));
    QCOMPARE(groupDone.LParam, qintptr(withFiles ? 1 : 0));
}

void TestSearchProgress::hashFileNamesEachCandidateInListOrder()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("s1"), "ab");
    tree.Write(QStringLiteral("s2"), "ab");
    tree.Write(QStringLiteral("l1"), "abcd");
    tree.Write(QStringLiteral("l2"), "abcd");
    const TRun run = RunWorker({tree.Root()}, dtMd5);
    QStringList texts;
    for (const auto& entry : run.Entries) {
        if (entry.WParam == psHashStart)
            QCOMPARE(entry.LParam, qintptr(4));
        if (entry.WParam == psHashFile)
            texts.append(entry.Text.mid(tree.Root().size() + 1));
    }
    // The list is sorted by size, so the two small files come first.
    QCOMPARE(texts.size(), 4);
    QCOMPARE(QSet<QString>(texts.begin(), texts.begin() + 2),
             QSet<QString>({QStringLiteral("s1"), QStringLiteral("s2")}));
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
    QCOMPARE(run.Phases,
             TPhases({psSearchStart, psCollectStart, psFolderDone, psCollectDone, psHashStart,
                      psHashFile, psGroupStart, psGroupDone, psSearchDone}));
    // One digested file has no partner, so no group.
    QVERIFY(run.Groups.isEmpty());
    const TRun full = RunWorker({tree.Root()}, dtMd5);
    QCOMPARE(full.Groups.size(), 2);
}

void TestSearchProgress::nullTargetPostsNothing()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("a"), "same");
    tree.Write(QStringLiteral("b"), "same");
    const TRun run = RunWorker({tree.Root()}, dtMd5, 0, false);
    QVERIFY(run.Entries.isEmpty());
    QCOMPARE(run.Groups.size(), 1);
}

void TestSearchProgress::severalThreadsKeepTheOrderOfOne()
{
    // Many folders of uneven depth, so that threads finish them out of order.
    TFixtureTree tree;
    for (int i = 0; i < 40; ++i) {
        QString folder = QStringLiteral("f%1").arg(i);
        for (int depth = 0; depth < i % 4; ++depth)
            folder += QStringLiteral("/d%1").arg(depth);
        for (int j = 0; j < 5; ++j)
            tree.Write(QStringLiteral("%1/file%2").arg(folder).arg(j),
                       PatternBytes(100 + (i + j) % 7 * 1000, (i * j) % 5));
    }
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
    QVERIFY(one.Phases.count(psFolderDone) > 40);
    for (int round = 0; round < 3; ++round) {
        const TRun several = RunWorker({tree.Root()}, dtMd5, 0, true, 4);
        QCOMPARE(messages(several), messages(one));
        QCOMPARE(several.Groups.size(), one.Groups.size());
    }
}

QTEST_GUILESS_MAIN(TestSearchProgress)
#include "tst_searchprogress.moc"
