// The deletion job in each mode against a real tree and an isolated trash: what is removed,
// what is sent to the window, the answers to a failure, cancel, and files that changed.
#include "app/OperationLog.h"
#include "FixtureTree.h"
#include "removal/BackupStep.h"
#include "removal/DeletionJob.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/RemovalProgress.h"
#include "removal/RemovalReport.h"
#include "search/FileRecordStore.h"
#include "search/SearchHolper.h"

#include <fcntl.h>
#include <memory>
#include <QProcess>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// Plays the window: records the codes and answers failures from a script.
class TWindow : public TMessageTarget
{
public:
    // Every LParam the job sends, in the order it arrives, so a test can compare the whole
    // sequence or count one code in it.
    QList<qintptr> Codes;
    QList<qintptr> Answers; // for code 25, in order; 0 when used up
    // The Text of each failure message, so its size is the number of times the window was asked
    // about a failure.
    QStringList Reasons;
    // Only the end-of-deletion message sets this, so it holds the job's final counts, packed as
    // PackDeleteCounts packs them, and compares directly with PackDeleteCounts(succeeded, failed).
    quintptr Counts = 0;
    // Copied out of the summary message by value, so the tests can read it after the job has
    // ended.
    TRemovalSummary Summary;
    bool Ended = false;
    // When set, the handler raises the job's cancel flag from inside the message, so the cancel
    // lands at an exact point in the job's sequence rather than at a random time.
    std::atomic<bool>* CancelAtFirstFile = nullptr;
    std::atomic<bool>* CancelAfterBackup = nullptr;

protected:
    void WindowMessage(const TWindowMessage&) override {}
    // The value returned here is the job's answer to the message; only failure messages get a
    // scripted answer, and every other message gets 0.
    qintptr SentMessage(const TWindowMessage& message) override
    {
        Codes.append(message.LParam);
        if (message.LParam == rpDeleteEnd)
            Counts = message.WParam;
        if (message.LParam == rpJobEnd)
            Ended = true;
        // This stores true on every file message, but only the first one matters: the file being
        // announced still goes, and the job stops before the next.
        if (message.LParam == rpDeleteFile && CancelAtFirstFile)
            CancelAtFirstFile->store(true);
        if (message.LParam == rpBackupEnd && CancelAfterBackup)
            CancelAfterBackup->store(true);
        // WParam carries the address of the job's summary; it is dereferenced and copied right
        // away, while the job is waiting on this call.
        if (message.LParam == rpDeleteSummary)
            Summary = *reinterpret_cast<const TRemovalSummary*>(message.WParam);
        if (message.LParam == rpDeleteFailed) {
            Reasons.append(message.Text);
            // takeFirst makes each prompt use up one scripted answer, so the list order is the
            // order of the failures; once the list is empty, every later prompt gets 0.
            return Answers.isEmpty() ? 0 : Answers.takeFirst();
        }
        return 0;
    }
};

// Four files with the same content in one duplicate group: b, c and d are ticked and a is the
// unticked copy the group keeps.
struct TJobFixture
{
    TFixtureTree Tree;
    TFileRecordStore Store;
    TResultRows Rows;

    TJobFixture()
    {
        // The trash is looked up under XDG_DATA_HOME/Trash, so pointing it into the tree keeps
        // trashed files inside the fixture, where tests find them under data/Trash. It must be set
        // before any job runs.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
        TDuplicateGroup group;
        for (const char* name : {"a", "b", "c", "d"}) {
            const QString path = Tree.Write(QString("files/") + name, "same content");
            group.append(Store.NewFileFromPath(path));
        }
        // Rows follow the group's order, which is why the tests use Row(0) for a and Row(1) for b.
        Rows.FillResultList({group}, false);
        for (size_t i = 0; i < Rows.RowCount(); ++i)
            Rows.Row(i)->Checked = i > 0; // a stays
    }
    // Restores the environment so a later test does not trash into a folder that no longer exists.
    ~TJobFixture() { qunsetenv("XDG_DATA_HOME"); }

    QString File(const char* name) const { return Tree.Path(QString("files/") + name); }

    // A job over the ticked rows, keeping the unticked ones, as the window starts it.
    std::unique_ptr<TDeletionJob> Job(TWindow& window, TDeletionSettings settings,
                                      const std::atomic<bool>& canceled,
                                      TOperationLog* log = nullptr, TBackupStep backup = {})
    {
        // The checked set is collected once and passed to both calls, so the kept copies are
        // worked out against exactly the files the job will remove.
        const TCheckedFiles checked = Rows.CollectCheckedFiles();
        return std::make_unique<TDeletionJob>(checked, CollectKeptCopies(Rows, checked),
                                              window.Port(), std::move(settings), canceled, log,
                                              std::move(backup));
    }
};

// A backup step that archives nothing but says every file is in the archive.
bool PretendBackup(const TCheckedFiles& files, const TMessagePort&, const std::atomic<bool>&,
                   TBackupOutcome* outcome)
{
    // Every file handed in is recorded as archived, so the job treats all of them as backed up.
    // The message port and the stop flag are ignored, so no backup messages reach the window.
    for (const PFileData row : files)
        outcome->Archived.insert(row->FileData);
    return true;
}

// Locks the named files of the fixture as another program would; unlocked when closed.
QList<int> LockFiles(const TJobFixture& fixture, const QStringList& names)
{
    QList<int> locks;
    for (const QString& name : names) {
        // Each descriptor holds an exclusive flock on its file until the caller closes it after
        // the job, which is how the job sees the file as in use.
        const int fd =
            ::open(QFile::encodeName(fixture.File(qPrintable(name))).constData(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        locks.append(fd);
    }
    return locks;
}

// "changed 2, in use 1": each reason of the summary with its count, in the order met.
QString SummaryText(const TRemovalSummary& summary)
{
    // The name is picked with entry.Reason as an index, so the order of these names must follow
    // the numbering of the reasons.
    static const char* const kNames[] = {"last copy",      "protected",  "changed",
                                         "folder changed", "not a copy", "in use",
                                         "not in backup",  "failed"};
    QStringList entries;
    for (const TKeptFiles& entry : summary.Entries()) {
        entries.append(QString("%1 %2").arg(kNames[entry.Reason]).arg(entry.Count));
        // A reason should carry min(Count, 3) examples: a count of 4 gives 3 and a count of 2
        // gives 2. A mismatch adds an entry that makes every string comparison fail.
        if (entry.Examples.size() != qMin(entry.Count, 3))
            entries.append("wrong examples");
    }
    return entries.join(", ");
}

// Runs the job on its own thread, as the program does, and waits for its end.
void Run(TDeletionJob& job, TWindow& window)
{
    // The lambda captures the job by reference, so the job must outlive the thread; Run waits up
    // to 20 seconds for the job-end message. A timeout records a failure and returns from Run
    // only, and the caller's checks then run on a job that may still be working.
    TGeneralThread::Create([&job] { job.DeletionJob(); });
    QVERIFY(QTest::qWaitFor([&window] { return window.Ended; }, 20000));
}

} // namespace

class TestDeletionJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modes_data();
    void modes();
    void failedBackupRemovesNothing();
    void answersToAFailure_data();
    void answersToAFailure();
    void cancelBetweenFiles();
    void changedAndVanishedFiles();
    void groupKeepsAnIntactCopy_data();
    void groupKeepsAnIntactCopy();
    void hostileChangesBeforeRemoval_data();
    void hostileChangesBeforeRemoval();
    void onlyTrueCopiesGo();
    void twoRunsWithOppositeKeepRules();
    void pathLongerThanPathMax();
    void protectedFileStays_data();
    void protectedFileStays();
    void keptFilesAreSummedUpOnce_data();
    void keptFilesAreSummedUpOnce();
    void archiveHoldsOnlyWhatGoes_data();
    void archiveHoldsOnlyWhatGoes();
};

void TestDeletionJob::modes_data()
{
    // recycle and backup are the two switches passed to the job; backupRuns and toTrash are what
    // each combination must lead to.
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("backupRuns");
    QTest::addColumn<bool>("toTrash");
    QTest::newRow("trash") << true << false << false << true;
    QTest::newRow("backup, then for good") << false << true << true << false;
    QTest::newRow("both off: trash") << false << false << false << true;
    // Whoever turned the backup on expects one, also with the trash switch on.
    QTest::newRow("both on: backup, then for good") << true << true << true << false;
}

void TestDeletionJob::modes()
{
    QFETCH(bool, recycle);
    QFETCH(bool, backup);
    QFETCH(bool, backupRuns);
    QFETCH(bool, toTrash);
    TJobFixture fixture;
    TOperationLog log(fixture.Tree.Path("log/"));
    TWindow window;
    std::atomic<bool> canceled{false};
    bool backupCalled = false;
    // The braces fill the trash switch, the backup switch and the backup folder, in that order.
    const auto job =
        fixture.Job(window, {recycle, backup, fixture.Tree.Path("backups")}, canceled, &log,
                    [&backupCalled](const TCheckedFiles& files, const TMessagePort& port,
                                    const std::atomic<bool>& stop, TBackupOutcome* outcome) {
                        // Counts as a call only when the step receives exactly b, c and d, so a
                        // call with the wrong set of files also fails the test.
                        backupCalled = files.size() == 3;
                        return PretendBackup(files, port, stop, outcome);
                    });
    Run(*job, window);
    QCOMPARE(backupCalled, backupRuns);
    // The sequence is the same in every mode, because the fake backup step sends nothing. The
    // middle pair repeats three times, once for each ticked file.
    QCOMPARE(window.Codes, QList<qintptr>({0, 21, 22, 23, 22, 23, 22, 23, 24, 1}));
    QCOMPARE(window.Counts, PackDeleteCounts(3, 0));
    QVERIFY(QFile::exists(fixture.File("a")));
    for (const char* name : {"b", "c", "d"}) {
        QVERIFY(!QFile::exists(fixture.File(name)));
        // Each trashed file needs both its copy under files and its .trashinfo entry under info,
        // as the freedesktop trash layout keeps them.
        const QString trashed = fixture.Tree.Path(QString("data/Trash/files/") + name);
        QCOMPARE(QFile::exists(trashed), toTrash);
        QCOMPARE(
            QFile::exists(fixture.Tree.Path(QString("data/Trash/info/") + name + ".trashinfo")),
            toTrash);
    }
    // Row 0 is a, which stays, so only rows 1 to 3 must be marked deleted.
    for (size_t i = 1; i < fixture.Rows.RowCount(); ++i)
        QVERIFY(fixture.Rows.Row(i)->deleted);
    // One log line per removed file: three lines for b, c and d.
    QCOMPARE(log.LogList.size(), 3);
    QVERIFY(log.LogList.first().endsWith(" DelSuccess:True"));
}

void TestDeletionJob::failedBackupRemovesNothing()
{
    TJobFixture fixture;
    TWindow window;
    std::atomic<bool> canceled{false};
    const auto job =
        fixture.Job(window, {false, true, fixture.Tree.Path("backups")}, canceled, nullptr,
                    [](const TCheckedFiles&, const TMessagePort&, const std::atomic<bool>&,
                       TBackupOutcome*) { return false; });
    Run(*job, window);
    // Only two codes arrive, so no file message was sent: the job stops after the failed step
    // without touching any file.
    QCOMPARE(window.Codes, QList<qintptr>({0, 1}));
    QVERIFY(job->BackupFailed);
    for (const char* name : {"a", "b", "c", "d"})
        QVERIFY(QFile::exists(fixture.File(name)));
}

void TestDeletionJob::answersToAFailure_data()
{
    QTest::addColumn<QList<qintptr>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("succeeded");
    QTest::addColumn<int>("failed");
    // b and d are locked; the map goes b, c, d.
    QTest::newRow("continue") << QList<qintptr>{0, 0} << 2 << 1 << 2;
    // Answer 1 at b ends the run there: c and d are never tried, so the counts are 0 removed and 1
    // failed.
    QTest::newRow("stop at the first") << QList<qintptr>{1} << 1 << 0 << 1;
    // Answer 2 at b lets c go and fails d without a prompt: one prompt, one removed, two failed.
    QTest::newRow("continue without asking") << QList<qintptr>{2} << 1 << 1 << 2;
}

void TestDeletionJob::answersToAFailure()
{
    QFETCH(QList<qintptr>, answers);
    QFETCH(int, asked);
    QFETCH(int, succeeded);
    QFETCH(int, failed);
    TJobFixture fixture;
    QList<int> locks;
    for (const char* name : {"b", "d"}) {
        const int fd = ::open(QFile::encodeName(fixture.File(name)).constData(), O_RDONLY);
        // The lock must really be taken, or the job would remove b and d and the row counts would
        // not apply.
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        locks.append(fd);
    }
    TWindow window;
    window.Answers = answers;
    std::atomic<bool> canceled{false};
    // Trash mode with no backup and no log; the locks are released only after the job has ended.
    Run(*fixture.Job(window, {true, false, {}}, canceled), window);
    for (const int fd : locks)
        ::close(fd);
    QCOMPARE(window.Reasons.size(), asked);
    // Every row asks at least once, so first() always has an entry here.
    QCOMPARE(window.Reasons.first(), "The file is in use by another process.");
    QCOMPARE(window.Counts, PackDeleteCounts(succeeded, failed));
    // b is the first file in the map and fails in every row, so it is always still on disk.
    QVERIFY(QFile::exists(fixture.File("b")));
}

void TestDeletionJob::cancelBetweenFiles()
{
    TJobFixture fixture;
    TWindow window;
    std::atomic<bool> canceled{false};
    window.CancelAtFirstFile = &canceled;
    // The flag is raised inside the first file message, so b still goes and c and d are left.
    Run(*fixture.Job(window, {true, false, {}}, canceled), window);
    // The files never reached are summed up before the end.
    QCOMPARE(window.Codes, QList<qintptr>({0, 21, 22, 23, 26, 24, 1}));
    QCOMPARE(window.Counts, PackDeleteCounts(1, 0));
    // Untouched counts the files the job never reached, here c and d.
    QCOMPARE(window.Summary.Untouched, 2);
    QCOMPARE(RemovalStatusText(rwTrash, 1, window.Summary),
             "1 file moved to the trash; stopped before 2 more.");
    QVERIFY(QFile::exists(fixture.File("c")) && QFile::exists(fixture.File("d")));
}

void TestDeletionJob::changedAndVanishedFiles()
{
    TJobFixture fixture;
    // A longer content changes b's size, so b no longer matches what the scan recorded.
    fixture.Tree.Write("files/b", "other content, longer");
    QVERIFY(QFile::remove(fixture.File("c")));
    TWindow window;
    std::atomic<bool> canceled{false};
    // Both switches are on, and ForGoodWithoutBackup is set as well.
    TDeletionSettings settings{true, true, {}};
    settings.ForGoodWithoutBackup = true;
    // No answers are scripted, so b's prompt is answered 0 and the job goes on to c and d.
    Run(*fixture.Job(window, settings, canceled), window);
    // The changed file stays and fails with its reason; the vanished one counts as removed.
    QVERIFY(QFile::exists(fixture.File("b")));
    QCOMPARE(
        window.Reasons,
        QStringList{"The file changed after the scan, so it is no longer known to be a copy."});
    // Removed 2 means d, plus c, which had already vanished; failed 1 means b.
    QCOMPARE(window.Counts, PackDeleteCounts(2, 1));
    QVERIFY(!fixture.Rows.Row(1)->deleted);
    QVERIFY(fixture.Rows.Row(2)->deleted);
}

void TestDeletionJob::groupKeepsAnIntactCopy_data()
{
    // An empty value leaves a alone, "remove" deletes it and "change" rewrites it before the
    // check.
    QTest::addColumn<QString>("kept");   // what happens to a, the unticked file
    QTest::addColumn<bool>("allTicked"); // a ticked as well
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("protect"); // the files' folder is protected
    QTest::newRow("kept copy intact") << "" << false << false << false;
    QTest::newRow("kept copy gone") << "remove" << false << true << false;
    QTest::newRow("kept copy changed") << "change" << false << true << false;
    QTest::newRow("every copy ticked") << "" << true << true << false;
    // A protected file stays, ticked or not: its group keeps a copy.
    QTest::newRow("every copy ticked, protected") << "" << true << false << true;
}

void TestDeletionJob::groupKeepsAnIntactCopy()
{
    QFETCH(QString, kept);
    QFETCH(bool, allTicked);
    QFETCH(bool, refused);
    QFETCH(bool, protect);
    TJobFixture fixture;
    // a lies in files/, the folder of all four copies, so protecting it protects every file of the
    // group.
    const QStringList folders =
        protect ? QStringList{QFileInfo(fixture.File("a")).path()} : QStringList{};
    if (kept == "remove")
        QVERIFY(QFile::remove(fixture.File("a")));
    if (kept == "change")
        fixture.Tree.Write("files/a", "changed!");
    fixture.Rows.Row(0)->Checked = allTicked;
    // Worked case "kept copy gone": with a removed, no intact unticked copy is left, so the one
    // group is counted, its paths come back as one list, and all its rows are unticked, leaving 0
    // checked.
    QCOMPARE(CountGroupsWithoutKeptCopy(fixture.Rows, true, folders), refused ? 1 : 0);
    const QList<QStringList> untouched = UntickGroupsWithoutKeptCopy(fixture.Rows, true, folders);
    QCOMPARE(untouched.size(), refused ? 1 : 0);
    // If the group is refused, it is fully unticked (0). If not, all four stay ticked in the
    // protected case, and b, c and d (3) in the others.
    QCOMPARE(fixture.Rows.CheckedCount(), refused ? 0 : allTicked ? 4 : 3);
}

namespace {

// Puts `content` at `path` as a new file with the given modification time (new inode).
void RenameOver(const TFixtureTree& tree, const QString& path, const QByteArray& content,
                qint64 modified)
{
    // The new content is written beside the target and renamed over it, so the path points at a
    // new inode while size and time can equal the scanned ones.
    const QString temp = tree.Write("swap.tmp", content);
    SetTimes(temp, modified, modified);
    QVERIFY(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) ==
            0);
}

qint64 ModifiedSeconds(const QString& path)
{
    // The zero-initialised struct means a failed lstat returns 0 seconds instead of garbage.
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim.tv_sec;
}

} // namespace

void TestDeletionJob::hostileChangesBeforeRemoval_data()
{
    // What happens between the scan and the removal; a is kept, b, c and d are ticked.
    QTest::addColumn<QString>("change");
    // Files that must still exist after the job and, for the ticked cases, keep their new content.
    QTest::addColumn<QStringList>("staying"); // with their scanned content
    QTest::addColumn<int>("removed");
    // The Text of the first failure message; the other refusals are not compared.
    QTest::addColumn<QString>("reason"); // the first refusal's
    const QString noCopy =
        "No other copy of this file is left as the scan found it, so this one is kept.";
    const QString changed = "The file changed after the scan, so it is no longer known to be a "
                            "copy.";
    QTest::newRow("kept copy deleted")
        << "kept-deleted" << QStringList{"b", "c", "d"} << 0 << noCopy;
    QTest::newRow("kept copy renamed over")
        << "kept-renamed" << QStringList{"b", "c", "d"} << 0 << noCopy;
    QTest::newRow("kept copy now a link")
        << "kept-link" << QStringList{"b", "c", "d"} << 0 << noCopy;
    QTest::newRow("ticked file renamed over, same size and time")
        << "ticked-renamed" << QStringList{"a"} << 2 << changed;
    QTest::newRow("ticked file rewritten, time put back")
        << "ticked-rewritten" << QStringList{"a"} << 2 << changed;
    QTest::newRow("folder swapped for a link")
        << "folder-link" << QStringList{} << 0
        << "A folder on its path is no longer the one the scan listed (moved, replaced or now a "
           "link), so the path is not followed.";
}

void TestDeletionJob::hostileChangesBeforeRemoval()
{
    QFETCH(QString, change);
    QFETCH(QStringList, staying);
    QFETCH(int, removed);
    QFETCH(QString, reason);
    TJobFixture fixture;
    // "SAME CONTENT" has the same length as "same content", so size alone cannot tell the two
    // apart.
    const QByteArray other = "SAME CONTENT"; // the size of the scanned content
    // A second set of identical files outside the scanned folder; a path that got redirected would
    // reach these instead.
    const QString victims = fixture.Tree.MakeFolder("victims");
    for (const char* name : {"a", "b", "c", "d"})
        fixture.Tree.Write(QString("victims/") + name, "same content");
    if (change == "kept-deleted")
        QVERIFY(QFile::remove(fixture.File("a")));
    if (change == "kept-renamed")
        RenameOver(fixture.Tree, fixture.File("a"), "same content",
                   ModifiedSeconds(fixture.File("a")));
    if (change == "kept-link") {
        QVERIFY(QFile::remove(fixture.File("a")));
        // a is now a link to b: reading through it gives the same bytes, but it is no longer the
        // file the scan saw.
        fixture.Tree.SymLink("files/b", "files/a");
    }
    if (change == "ticked-renamed")
        RenameOver(fixture.Tree, fixture.File("b"), other, ModifiedSeconds(fixture.File("b")));
    if (change == "ticked-rewritten") {
        const qint64 modified = ModifiedSeconds(fixture.File("b"));
        fixture.Tree.Write("files/b", other);
        // b is rewritten with the new bytes and given its old times back, so size and mtime both
        // match the scan while the content does not.
        SetTimes(fixture.File("b"), modified, modified);
    }
    if (change == "folder-link") {
        // After this, every scanned path under files/ resolves into victims/ through the link.
        QVERIFY(QDir().rename(fixture.Tree.Path("files"), fixture.Tree.Path("files.real")));
        fixture.Tree.SymLink("victims", "files");
    }

    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionSettings settings{false, false, {}};
    // Neither trash nor backup: files go for good without an archive.
    settings.ForGoodWithoutBackup = true;
    Run(*fixture.Job(window, settings, canceled), window);
    // Three files are ticked, so the removed and failed counts always add up to 3.
    QCOMPARE(window.Counts, PackDeleteCounts(removed, 3 - removed));
    // value(0) gives an empty string if no failure was reported, so a missing reason fails the
    // comparison instead of reading past the end.
    QCOMPARE(window.Reasons.value(0), reason);
    for (const QString& name : staying)
        QVERIFY2(QFile::exists(fixture.File(name.toLatin1().constData())), qPrintable(name));
    if (change.startsWith("ticked")) {
        QFile b(fixture.File("b"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        // The file that was swapped or rewritten was refused, so its new bytes must survive.
        QCOMPARE(b.readAll(), other); // the new content is not lost
    }
    // Nothing outside the scanned files is ever touched.
    for (const char* name : {"a", "b", "c", "d"})
        QVERIFY(QFile::exists(victims + "/" + name));
}

// Whatever the scan compared (names, sizes, partial or whole digests, fresh or cached), the
// bytes at removal time decide.
void TestDeletionJob::onlyTrueCopiesGo()
{
    TFixtureTree tree;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    TFileRecordStore store;
    TDuplicateGroup group;
    // Same name and size: a name-and-size scan calls them copies.
    group.append(store.NewFileFromPath(tree.Write("1/photo.jpg", "0123456789")));
    group.append(store.NewFileFromPath(tree.Write("2/photo.jpg", "0123456789")));
    // Same size as the others but a different last byte, so only a check of the content tells it
    // apart.
    group.append(store.NewFileFromPath(tree.Write("3/photo.jpg", "0123456780")));
    TResultRows rows;
    rows.FillResultList({group}, false);
    rows.Row(1)->Checked = true;
    rows.Row(2)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionSettings settings;
    TDeletionJob job(checked, CollectKeptCopies(rows, checked), window.Port(), settings, canceled,
                     nullptr, {});
    Run(job, window);
    qunsetenv("XDG_DATA_HOME");
    QVERIFY(!QFile::exists(tree.Path("2/photo.jpg")));
    QVERIFY(QFile::exists(tree.Path("3/photo.jpg")));
    // Exactly one refusal: the copy in 2 matched the kept bytes and went, and the one in 3 did
    // not.
    QCOMPARE(window.Reasons,
             QStringList{"Its content differs from the copy that is kept, so it is not a copy."});
}

void TestDeletionJob::twoRunsWithOppositeKeepRules()
{
    // One run keeps x and removes y, the other keeps y and removes x; the second runs while
    // the first holds its file and its kept copy.
    TFixtureTree tree;
    TFileRecordStore store;
    const PDuplicateFile x = store.NewFileFromPath(tree.Write("x", "copy"));
    const PDuplicateFile y = store.NewFileFromPath(tree.Write("y", "copy"));
    TResultRows first;
    first.FillResultList({{x, y}}, false);
    first.Row(1)->Checked = true;
    TResultRows second;
    second.FillResultList({{x, y}}, false);
    // The second run ticks x, so each run keeps the file the other one removes.
    second.Row(0)->Checked = true;
    TDeletionSettings settings;
    settings.ForGoodWithoutBackup = true;
    std::atomic<bool> canceled{false};
    TWindow firstWindow;
    TWindow secondWindow;
    const TCheckedFiles firstChecked = first.CollectCheckedFiles();
    const TCheckedFiles secondChecked = second.CollectCheckedFiles();
    TDeletionJob firstJob(firstChecked, CollectKeptCopies(first, firstChecked), firstWindow.Port(),
                          settings, canceled, nullptr, {});
    TDeletionJob secondJob(secondChecked, CollectKeptCopies(second, secondChecked),
                           secondWindow.Port(), settings, canceled, nullptr, {});
    // The hook runs the whole second job on the first job's thread, just before the first one
    // removes its file, so the second sees the first job's hold on both files.
    firstJob.FBeforeRemove = [&secondJob](const QString&) { secondJob.DeletionJob(); };
    Run(firstJob, firstWindow);
    // The second job fails its one file, x, as in use, and x stays on disk.
    QCOMPARE(secondWindow.Counts, PackDeleteCounts(0, 1));
    QCOMPARE(secondWindow.Reasons, QStringList{"The file is in use by another process."});
    // The first job still removes y, so exactly one of the two copies is left.
    QCOMPARE(firstWindow.Counts, PackDeleteCounts(1, 0));
    QVERIFY(QFile::exists(tree.Path("x")));
}

void TestDeletionJob::pathLongerThanPathMax()
{
    // Folders deeper than a path can name: made, scanned and removed by descriptor.
    TFixtureTree tree;
    // 25 levels of 200 characters plus their separators make 5025 characters, more than a
    // 4096-byte path can hold.
    const QByteArray level(200, 'd');
    int fd = ::open(QFile::encodeName(tree.Root()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < 25; ++i) {
        QCOMPARE(::mkdirat(fd, level.constData(), 0755), 0);
        // Each level is entered by descriptor and the parent is closed, so the loop never builds
        // the long path; fd ends on the deepest folder.
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
    }
    for (const char* name : {"one", "two"}) {
        const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        QCOMPARE(::write(file, "deep", 4), 4);
        ::close(file);
    }
    TSearchHolper holper;
    TMessageLog log;
    // The scan runs in the background; the call returning 0 only means it started, so the loop
    // below waits until it is no longer busy.
    QCOMPARE(holper.FindDuplicateFiles(&log, dtMd5, {tree.Root()}, {}, {}, {}, 0, -1), 0u);
    QVERIFY(QTest::qWaitFor([&holper] { return !holper.IsBusy(); }, 20000));
    QCOMPARE(holper.DuplicateResult()->size(), 1);
    // Nothing was skipped, so the scanner reached both deep files despite their path length.
    QVERIFY(holper.Skipped()->IsEmpty());
    TResultRows rows;
    rows.FillResultList(*holper.DuplicateResult(), false);
    // Confirms that the recorded path really is longer than 4096 characters, so the removal cannot
    // have gone by path alone.
    QVERIFY(rows.Row(0)->FileData->FileName().size() > 4096);
    rows.Row(1)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    TDeletionSettings settings;
    settings.ForGoodWithoutBackup = true;
    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionJob job(checked, CollectKeptCopies(rows, checked), window.Port(), settings, canceled,
                     nullptr, {});
    Run(job, window);
    QCOMPARE(window.Counts, PackDeleteCounts(1, 0));
    const QByteArray gone = rows.Row(1)->FileData->Name();
    const QByteArray kept = rows.Row(0)->FileData->Name();
    struct stat info
    {
    };
    // Checked relative to the deepest folder's descriptor with the bare names, since the full path
    // cannot be used: -1 means gone, 0 means present.
    QCOMPARE(::fstatat(fd, gone.constData(), &info, AT_SYMLINK_NOFOLLOW), -1);
    QCOMPARE(::fstatat(fd, kept.constData(), &info, AT_SYMLINK_NOFOLLOW), 0);
    ::close(fd);
    // The temporary folder's own clean-up goes by paths, which cannot name these.
    QProcess::execute("rm", {"-rf", tree.Path(QString::fromLatin1(level))});
}

void TestDeletionJob::protectedFileStays_data()
{
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("forGood");
    QTest::newRow("trash") << true << false << false;
    QTest::newRow("for good after a backup") << false << true << false;
    QTest::newRow("for good without a backup") << false << false << true;
}

void TestDeletionJob::protectedFileStays()
{
    QFETCH(bool, recycle);
    QFETCH(bool, backup);
    QFETCH(bool, forGood);
    TFixtureTree tree;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    TFileRecordStore store;
    TDuplicateGroup group;
    // b is alone in kept/, the folder that is protected below; a and c lie in other/.
    for (const char* name : {"other/a", "kept/b", "other/c"})
        group.append(store.NewFileFromPath(tree.Write(name, "same content")));
    TResultRows rows;
    rows.FillResultList({group}, false);
    // Every copy ticked by hand: only the protected one keeps the group alive.
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    // Each data row chooses the trash, a backup followed by removal, or removal for good.
    TDeletionSettings settings{recycle, backup, tree.Path("backups")};
    settings.ForGoodWithoutBackup = forGood;
    settings.ProtectedFolders = {tree.Path("kept")};
    QStringList archived;
    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionJob job(checked, CollectKeptCopies(rows, checked), window.Port(), settings, canceled,
                     nullptr,
                     [&archived](const TCheckedFiles& files, const TMessagePort& port,
                                 const std::atomic<bool>& stop, TBackupOutcome* outcome) {
                         // The keys are the paths the job hands to the step, in the map's order,
                         // so other/a comes before other/c.
                         archived = files.keys();
                         return PretendBackup(files, port, stop, outcome);
                     });
    Run(job, window);
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(window.Reasons,
             QStringList{"The file lies in a protected folder: it is always kept."});
    // a and c removed, b refused; the single failure message is b's protection.
    QCOMPARE(window.Counts, PackDeleteCounts(2, 1));
    QVERIFY(QFile::exists(tree.Path("kept/b")));
    QVERIFY(!QFile::exists(tree.Path("other/a")) && !QFile::exists(tree.Path("other/c")));
    QVERIFY(!rows.Row(1)->deleted);
    QVERIFY(!QFile::exists(tree.Path("data/Trash/files/b")));
    QCOMPARE(QFile::exists(tree.Path("data/Trash/files/a")), recycle);
    // The protected file is not archived either.
    const QStringList copies{tree.Path("other/a"), tree.Path("other/c")};
    // Without a backup the step is never called and archived stays empty; with one, the protected
    // file has already been left out.
    QCOMPARE(archived, backup ? copies : QStringList());
}

void TestDeletionJob::keptFilesAreSummedUpOnce_data()
{
    // a is kept, b, c and d are ticked, unless every copy is ticked.
    QTest::addColumn<QString>("trouble");
    // The same answer is given to every prompt; deContinue prompts again for each failure, and
    // deContinueSilently stops further prompts.
    QTest::addColumn<qintptr>("answer"); // to each code 25
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("status");
    QTest::newRow("two changed, each one reported")
        << "change" << qintptr(deContinue) << "changed 2"
        << "1 file moved to the trash; 2 kept: 2 changed since the scan.";
    // The window stops the messages at the first; the summary still has every file.
    QTest::newRow("two changed, reported once")
        << "change" << qintptr(deContinueSilently) << "changed 2"
        << "1 file moved to the trash; 2 kept: 2 changed since the scan.";
    QTest::newRow("all in use") << "lock" << qintptr(deContinueSilently) << "in use 3"
                                << "0 files moved to the trash; 3 kept: 3 in use.";
    QTest::newRow("every copy ticked")
        << "tick all" << qintptr(deContinueSilently) << "last copy 4"
        << "0 files moved to the trash; 4 kept: 4 last copies of their groups.";
    QTest::newRow("one in use, one changed")
        << "lock and change" << qintptr(deContinue) << "in use 1, changed 1"
        << "1 file moved to the trash; 2 kept: 1 in use, 1 changed since the scan.";
    QTest::newRow("protected") << "protect" << qintptr(deContinue) << "protected 3"
                               << "0 files moved to the trash; 3 kept: 3 in protected folders.";
}

void TestDeletionJob::keptFilesAreSummedUpOnce()
{
    QFETCH(QString, trouble);
    QFETCH(qintptr, answer);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    TJobFixture fixture;
    TDeletionSettings settings;
    if (trouble == "protect")
        settings.ProtectedFolders = {fixture.Tree.Path("files")};
    if (trouble == "change")
        fixture.Tree.Write("files/b", "changed");
    // Matches both "change" and "lock and change": in the first, b and c both change; in the
    // second, only c changes, and b is locked below.
    if (trouble.endsWith("change"))
        fixture.Tree.Write("files/c", "changed");
    if (trouble == "tick all")
        fixture.Rows.Row(0)->Checked = true;
    QList<int> locks;
    if (trouble.startsWith("lock"))
        locks =
            LockFiles(fixture, trouble == "lock" ? QStringList{"b", "c", "d"} : QStringList{"b"});
    TWindow window;
    // Four answers cover the most kept files any row has, which is four when every copy is ticked.
    window.Answers = QList<qintptr>(4, answer);
    std::atomic<bool> canceled{false};
    const auto job = fixture.Job(window, settings, canceled);
    Run(*job, window);
    for (const int fd : locks)
        ::close(fd);

    QCOMPARE(SummaryText(window.Summary), summary);
    // The job's own summary must equal the one it sent, so the window and the job report the same
    // files.
    QCOMPARE(SummaryText(job->Summary()), summary);
    QCOMPARE(RemovalStatusText(rwTrash, job->Succeeded, window.Summary), status);
    // With the silent answer only the first failure is asked about; otherwise there is one prompt
    // for each kept file.
    QCOMPARE(window.Codes.count(rpDeleteFailed),
             answer == deContinueSilently ? 1 : window.Summary.Kept());
    // The summary is sent exactly once per run, however many files were kept.
    QCOMPARE(window.Codes.count(rpDeleteSummary), 1);
    // Named once each, with at most three files a reason and the rest counted.
    const QString report = RemovalReportText(window.Summary);
    QVERIFY(report.startsWith("Kept on purpose:\n"));
    for (const TKeptFiles& entry : window.Summary.Entries())
        QCOMPARE(report.count(entry.Text), 1);
    // Only the all-ticked row has four files under one reason: three are named and the fourth is
    // counted.
    QCOMPARE(report.contains("    ... and 1 more"), trouble == "tick all");
}

void TestDeletionJob::archiveHoldsOnlyWhatGoes_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("backupRuns");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("archives");
    QTest::newRow("the group keeps a copy") << "" << true << 3 << 1;
    // Refused before any file is read: no archive is begun.
    QTest::newRow("every copy ticked") << "tick all" << false << 0 << 0;
    QTest::newRow("kept copy gone") << "remove kept" << false << 0 << 0;
    // Known only at removal time: the archive that saved nothing goes again.
    QTest::newRow("ticked files in use") << "lock" << true << 0 << 0;
    // The flag is raised at the backup's end message, so the archive is made and then removed,
    // because nothing was deleted.
    QTest::newRow("cancelled after the backup") << "cancel" << true << 0 << 0;
}

void TestDeletionJob::archiveHoldsOnlyWhatGoes()
{
    QFETCH(QString, trouble);
    QFETCH(bool, backupRuns);
    QFETCH(int, removed);
    QFETCH(int, archives);
    TJobFixture fixture;
    const QString backups = fixture.Tree.MakeFolder("backups");
    if (trouble == "tick all")
        fixture.Rows.Row(0)->Checked = true;
    if (trouble == "remove kept")
        QVERIFY(QFile::remove(fixture.File("a")));
    const QList<int> locks = trouble == "lock" ? LockFiles(fixture, {"b", "c", "d"}) : QList<int>();
    TWindow window;
    std::atomic<bool> canceled{false};
    if (trouble == "cancel")
        window.CancelAfterBackup = &canceled;
    // A real backup step into backups/, unlike the fake one, so leftover archives show up as files
    // in that folder.
    const auto job =
        fixture.Job(window, {false, true, backups}, canceled, nullptr, BackupStepTo(backups));
    Run(*job, window);
    for (const int fd : locks)
        ::close(fd);

    // Shows whether the backup began at all; the two refused-before-reading rows must not start
    // it.
    QCOMPARE(window.Codes.contains(rpBackupStart), backupRuns);
    QCOMPARE(job->Succeeded, removed);
    QCOMPARE(QDir(backups).entryList(QDir::Files).size(), archives);
    // b, c and d are all removed or all kept: they exist exactly when nothing was removed.
    for (const char* name : {"b", "c", "d"})
        QCOMPARE(QFile::exists(fixture.File(name)), removed == 0);
}

// Runs the tests without a GUI application object; the qWaitFor loops still process events while
// the jobs work.
QTEST_GUILESS_MAIN(TestDeletionJob)
#include "tst_deletionjob.moc"
