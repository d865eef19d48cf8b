// The deletion job in each mode against a real tree and an isolated trash: what is removed,
// what is sent to the window, the answers to a failure, cancel, and files that changed.
#include "app/OperationLog.h"
#include "FixtureTree.h"
#include "removal/DeletionJob.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/RemovalProgress.h"
#include "search/FileRecordStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// Plays the window: records the codes and answers failures from a script.
class TWindow : public TMessageTarget
{
public:
    QList<qintptr> Codes;
    QList<qintptr> Answers; // for code 25, in order; 0 when used up
    QStringList Reasons;
    quintptr Counts = 0;
    bool Ended = false;
    std::atomic<bool>* CancelAtFirstFile = nullptr;

protected:
    void WindowMessage(const TWindowMessage&) override {}
    qintptr SentMessage(const TWindowMessage& message) override
    {
        Codes.append(message.LParam);
        if (message.LParam == rpDeleteEnd)
            Counts = message.WParam;
        if (message.LParam == rpJobEnd)
            Ended = true;
        if (message.LParam == rpDeleteFile && CancelAtFirstFile)
            CancelAtFirstFile->store(true);
        if (message.LParam == rpDeleteFailed) {
            Reasons.append(message.Text);
            return Answers.isEmpty() ? 0 : Answers.takeFirst();
        }
        return 0;
    }
};

struct TJobFixture
{
    TFixtureTree Tree;
    TFileRecordStore Store;
    TResultRows Rows;

    TJobFixture()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
        TDuplicateGroup group;
        for (const char* name : {"a", "b", "c", "d"}) {
            const QString path = Tree.Write(QString("files/") + name, "same content");
            const PDuplicateFile file = Store.NewFileFromPath(path);
            struct stat info
            {
            };
            ::lstat(QFile::encodeName(path).constData(), &info);
            file->FileSize = info.st_size;
            file->LastNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
            group.append(file);
        }
        Rows.FillResultList({group}, false);
        for (size_t i = 0; i < Rows.RowCount(); ++i)
            Rows.Row(i)->Checked = i > 0; // a stays
    }
    ~TJobFixture() { qunsetenv("XDG_DATA_HOME"); }

    QString File(const char* name) const { return Tree.Path(QString("files/") + name); }
};

// Runs the job on its own thread, as the program does, and waits for its end.
void Run(TDeletionJob& job, TWindow& window)
{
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
};

void TestDeletionJob::modes_data()
{
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("backupRuns");
    QTest::addColumn<bool>("toTrash");
    QTest::newRow("trash") << true << false << false << true;
    QTest::newRow("backup, then for good") << false << true << true << false;
    QTest::newRow("both off: trash") << false << false << false << true;
    QTest::newRow("both on: for good, no backup") << true << true << false << false;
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
    TDeletionJob job(
        fixture.Rows.CollectCheckedFiles(), window.Port(),
        {recycle, backup, fixture.Tree.Path("backups")}, canceled, &log,
        [&backupCalled](const TCheckedFiles& files, const TMessagePort&, const std::atomic<bool>&) {
            backupCalled = files.size() == 3;
            return true;
        });
    Run(job, window);
    QCOMPARE(backupCalled, backupRuns);
    QCOMPARE(window.Codes, QList<qintptr>({0, 21, 22, 23, 22, 23, 22, 23, 24, 1}));
    QCOMPARE(window.Counts, PackDeleteCounts(3, 0));
    QVERIFY(QFile::exists(fixture.File("a")));
    for (const char* name : {"b", "c", "d"}) {
        QVERIFY(!QFile::exists(fixture.File(name)));
        const QString trashed = fixture.Tree.Path(QString("data/Trash/files/") + name);
        QCOMPARE(QFile::exists(trashed), toTrash);
        QCOMPARE(
            QFile::exists(fixture.Tree.Path(QString("data/Trash/info/") + name + ".trashinfo")),
            toTrash);
    }
    for (size_t i = 1; i < fixture.Rows.RowCount(); ++i)
        QVERIFY(fixture.Rows.Row(i)->deleted);
    QCOMPARE(log.LogList.size(), 3);
    QVERIFY(log.LogList.first().endsWith(" DelSuccess:True"));
}

void TestDeletionJob::failedBackupRemovesNothing()
{
    TJobFixture fixture;
    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionJob job(
        fixture.Rows.CollectCheckedFiles(), window.Port(),
        {false, true, fixture.Tree.Path("backups")}, canceled, nullptr,
        [](const TCheckedFiles&, const TMessagePort&, const std::atomic<bool>&) { return false; });
    Run(job, window);
    QCOMPARE(window.Codes, QList<qintptr>({0, 1}));
    QVERIFY(job.BackupFailed);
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
    QTest::newRow("stop at the first") << QList<qintptr>{1} << 1 << 0 << 1;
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
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        locks.append(fd);
    }
    TWindow window;
    window.Answers = answers;
    std::atomic<bool> canceled{false};
    TDeletionJob job(fixture.Rows.CollectCheckedFiles(), window.Port(), {true, false, {}}, canceled,
                     nullptr, {});
    Run(job, window);
    for (const int fd : locks)
        ::close(fd);
    QCOMPARE(window.Reasons.size(), asked);
    QCOMPARE(window.Reasons.first(), "The file is in use by another process.");
    QCOMPARE(window.Counts, PackDeleteCounts(succeeded, failed));
    QVERIFY(QFile::exists(fixture.File("b")));
}

void TestDeletionJob::cancelBetweenFiles()
{
    TJobFixture fixture;
    TWindow window;
    std::atomic<bool> canceled{false};
    window.CancelAtFirstFile = &canceled;
    TDeletionJob job(fixture.Rows.CollectCheckedFiles(), window.Port(), {true, false, {}}, canceled,
                     nullptr, {});
    Run(job, window);
    QCOMPARE(window.Codes, QList<qintptr>({0, 21, 22, 23, 24, 1}));
    QCOMPARE(window.Counts, PackDeleteCounts(1, 0));
    QVERIFY(QFile::exists(fixture.File("c")) && QFile::exists(fixture.File("d")));
}

void TestDeletionJob::changedAndVanishedFiles()
{
    TJobFixture fixture;
    fixture.Tree.Write("files/b", "other content, longer");
    QVERIFY(QFile::remove(fixture.File("c")));
    TWindow window;
    std::atomic<bool> canceled{false};
    TDeletionJob job(fixture.Rows.CollectCheckedFiles(), window.Port(), {true, true, {}}, canceled,
                     nullptr, {});
    Run(job, window);
    // The changed file stays and fails with its reason; the vanished one counts as removed.
    QVERIFY(QFile::exists(fixture.File("b")));
    QCOMPARE(
        window.Reasons,
        QStringList{"The file changed after the scan, so it is no longer known to be a copy."});
    QCOMPARE(window.Counts, PackDeleteCounts(2, 1));
    QVERIFY(!fixture.Rows.Row(1)->deleted);
    QVERIFY(fixture.Rows.Row(2)->deleted);
}

void TestDeletionJob::groupKeepsAnIntactCopy_data()
{
    QTest::addColumn<QString>("kept");   // what happens to a, the unticked file
    QTest::addColumn<bool>("allTicked"); // a ticked as well
    QTest::addColumn<bool>("refused");
    QTest::newRow("kept copy intact") << "" << false << false;
    QTest::newRow("kept copy gone") << "remove" << false << true;
    QTest::newRow("kept copy changed") << "change" << false << true;
    QTest::newRow("every copy ticked") << "" << true << true;
}

void TestDeletionJob::groupKeepsAnIntactCopy()
{
    QFETCH(QString, kept);
    QFETCH(bool, allTicked);
    QFETCH(bool, refused);
    TJobFixture fixture;
    if (kept == "remove")
        QVERIFY(QFile::remove(fixture.File("a")));
    if (kept == "change")
        fixture.Tree.Write("files/a", "changed!");
    fixture.Rows.Row(0)->Checked = allTicked;
    QCOMPARE(CountGroupsWithoutKeptCopy(fixture.Rows, true), refused ? 1 : 0);
    const QList<QStringList> untouched = UntickGroupsWithoutKeptCopy(fixture.Rows, true);
    QCOMPARE(untouched.size(), refused ? 1 : 0);
    QCOMPARE(fixture.Rows.CheckedCount(), refused ? 0 : 3);
}

QTEST_GUILESS_MAIN(TestDeletionJob)
#include "tst_deletionjob.moc"
