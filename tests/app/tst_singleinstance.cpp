// One copy per user: the lock, the restore request, take-over after a crash, the private folder.
#include "app/SingleInstance.h"
#include "FixtureTree.h"

#include <QSignalSpy>
#include <sys/wait.h>

namespace {

const QString kName = QStringLiteral("TSCMutex2012");

// Restores an environment variable when the test ends.
class TEnvironmentGuard
{
public:
    explicit TEnvironmentGuard(const char* name)
        : fName(name), fWasSet(qEnvironmentVariableIsSet(name)), fValue(qgetenv(name))
    {
    }
    ~TEnvironmentGuard()
    {
        if (fWasSet)
            qputenv(fName, fValue);
        else
            qunsetenv(fName);
    }

private:
    const char* fName;
    bool fWasSet;
    QByteArray fValue;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartAsksTheFirstToRestore();
    void secondStartHandsOverItsFolders();
    void releasedLockIsTakenByTheNextCopy();
    void crashedFirstCopyIsTakenOver();
    void userFolder_data();
    void userFolder();
};

namespace {

// A new first copy takes the instance and answers the start after it.
void TakesOverAndAnswers(const QString& folder)
{
    TSingleInstance next(kName, folder);
    QVERIFY(next.Acquire());
    next.Listen();
    QSignalSpy restores(&next, &TSingleInstance::RestoreRequested);
    TSingleInstance later(kName, folder);
    QVERIFY(!later.Acquire());
    QVERIFY(restores.wait());
}

} // namespace

void TestSingleInstance::secondStartAsksTheFirstToRestore()
{
    TFixtureTree tree;
    TSingleInstance first(kName, tree.Root());
    QSignalSpy restores(&first, &TSingleInstance::RestoreRequested);
    QVERIFY(first.Acquire());

    // The first copy is still creating its window: the second ends without waiting.
    TSingleInstance early(kName, tree.Root());
    QVERIFY(!early.Acquire());
    QCoreApplication::processEvents();
    QVERIFY(restores.isEmpty());

    first.Listen();
    TSingleInstance second(kName, tree.Root());
    QVERIFY(!second.Acquire());
    QVERIFY(restores.wait());
}

void TestSingleInstance::secondStartHandsOverItsFolders()
{
    TFixtureTree tree;
    TSingleInstance first(kName, tree.Root());
    QVERIFY(first.Acquire());
    first.Listen();
    QSignalSpy handed(&first, &TSingleInstance::FoldersHandedOver);
    QSignalSpy restores(&first, &TSingleInstance::RestoreRequested);

    // Names that could end or forge a request line, and a long one.
    const QStringList folders{"/data/line\nbreak", "/data/100% restore\n",
                              "/data/" + QString(3000, 'x'),
                              QString::fromUtf8("/data/Gr\xc3\xbc\xc3\x9f" "e")};
    TSingleInstance second(kName, tree.Root());
    second.SetHandOver(folders, true);
    QVERIFY(!second.Acquire());
    QVERIFY(restores.wait());
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.at(0).at(0).toStringList(), folders);
    QCOMPARE(handed.at(0).at(1).toBool(), true);

    // A start without folders only asks to restore.
    TSingleInstance third(kName, tree.Root());
    QVERIFY(!third.Acquire());
    QVERIFY(restores.wait());
    QCOMPARE(handed.size(), 1);
}

void TestSingleInstance::releasedLockIsTakenByTheNextCopy()
{
    TFixtureTree tree;
    auto first = std::make_unique<TSingleInstance>(kName, tree.Root());
    QVERIFY(first->Acquire());
    first->Listen();
    first->Release();
    QVERIFY(!QFile::exists(tree.Path(kName)));

    TakesOverAndAnswers(tree.Root());
}

void TestSingleInstance::crashedFirstCopyIsTakenOver()
{
    TFixtureTree tree;
    // A child process takes the lock, listens and dies without cleaning up.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        auto crashed = new TSingleInstance(kName, tree.Root());
        const bool first = crashed->Acquire();
        crashed->Listen();
        ::_exit(first ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFile::exists(tree.Path(kName + ".lock")));
    QVERIFY(QFile::exists(tree.Path(kName)));

    TakesOverAndAnswers(tree.Root());
}

void TestSingleInstance::userFolder_data()
{
    QTest::addColumn<int>("runtimeMode"); // 0: XDG_RUNTIME_DIR not set
    QTest::addColumn<int>("tempMode");    // "<temp>/twinscout-<uid>" beforehand; 0: none
    QTest::addColumn<QString>("expected");

    constexpr int kLink = -1;
    QTest::newRow("private runtime folder") << 0700 << 0 << "run";
    QTest::newRow("runtime folder open to the group") << 0750 << 0 << "own";
    QTest::newRow("no runtime folder") << 0 << 0 << "own";
    QTest::newRow("own folder already there") << 0 << 0700 << "own";
    QTest::newRow("folder in temp open to others") << 0 << 0755 << "none";
    QTest::newRow("link in temp") << 0 << kLink << "none";
}

void TestSingleInstance::userFolder()
{
    QFETCH(int, runtimeMode);
    QFETCH(int, tempMode);
    QFETCH(QString, expected);
    TEnvironmentGuard runtimeGuard("XDG_RUNTIME_DIR");
    TEnvironmentGuard tempGuard("TMPDIR");
    TFixtureTree tree;
    const QString run = tree.MakeFolder("run");
    if (runtimeMode != 0) {
        QVERIFY(::chmod(QFile::encodeName(run).constData(), mode_t(runtimeMode)) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    qputenv("TMPDIR", QFile::encodeName(tree.MakeFolder("tmp")));
    const QString ownName = "tmp/twinscout-" + QString::number(::geteuid());
    const QString own = tree.Path(ownName);
    if (tempMode < 0) {
        // A private folder of ours, but reached through a link someone else could have made.
        const QString elsewhere = tree.MakeFolder("elsewhere");
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        tree.SymLink("elsewhere", ownName);
    } else if (tempMode > 0) {
        QVERIFY(QDir().mkdir(own));
        QVERIFY(::chmod(QFile::encodeName(own).constData(), mode_t(tempMode)) == 0);
    }

    const QString folder = TSingleInstance::UserFolder();
    QCOMPARE(folder, expected == "run" ? run : expected == "own" ? own : QString());
    if (expected == "own") {
        struct stat info = {};
        QVERIFY(::lstat(QFile::encodeName(own).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    // A folder that cannot be trusted holds no lock, and the program still starts.
    TSingleInstance instance(kName);
    QVERIFY(instance.Acquire());
    QCOMPARE(QFile::exists(folder + "/" + kName + ".lock"), !folder.isEmpty());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
