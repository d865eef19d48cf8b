// Administrator rights: the start decision, the relaunch command and how it is started.
#include "app/Elevation.h"
#include "FixtureTree.h"

#include <poll.h>
#include <QDeadlineTimer>
#include <QProcess>

namespace {

// The first line written to a FIFO; empty when nothing comes within ten seconds.
QByteArray ReadLineFromFifo(const QString& path)
{
    // Opened for writing too, so that the FIFO never reports end of file while we wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    // A failed open gives the caller the same empty answer as a timeout.
    if (fd < 0)
        return {};
    QByteArray text;
    const QDeadlineTimer deadline(10000);
    while (!text.contains('\n') && !deadline.hasExpired()) {
        pollfd waitFor = {fd, POLLIN, 0};
        // A timeout or an interrupted wait reads nothing; the loop then rechecks the deadline, so
        // it stops within about ten seconds.
        if (::poll(&waitFor, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, got);
    }
    ::close(fd);
    // Only the text before the first newline; bytes after it in the same read are dropped.
    return text.left(text.indexOf('\n'));
}

// Runs the system's id with one option and splits its output at spaces; empty when it cannot
// start, does not finish or exits with a non-zero code.
QStringList IdOutput(const QString& option)
{
    QProcess id;
    id.start(QStringLiteral("id"), {option});
    if (!id.waitForFinished() || id.exitCode() != 0)
        return {};
    return QString::fromLatin1(id.readAllStandardOutput().trimmed()).split(' ', Qt::SkipEmptyParts);
}

} // namespace

class TestElevation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chooseStartAction_data();
    void chooseStartAction();
    void relaunchCommand_data();
    void relaunchCommand();
    void answersAgreeWithTheSystem();
    void startedProgramHasALivingParent();
    void failedStartIsReported();
};

void TestElevation::chooseStartAction_data()
{
    QTest::addColumn<bool>("hasAdminGroup");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("relaunch");

    // Only the row with the group held but not enabled relaunches; root without the group starts
    // normally.
    QTest::newRow("standard user") << false << false << false;
    QTest::newRow("root outside group 0") << false << true << false;
    QTest::newRow("administrator without rights") << true << false << true;
    QTest::newRow("administrator running as root") << true << true << false;
}

void TestElevation::chooseStartAction()
{
    QFETCH(bool, hasAdminGroup);
    QFETCH(bool, enabled);
    QFETCH(bool, relaunch);
    QCOMPARE(ChooseStartAction(hasAdminGroup, enabled),
             relaunch ? saRelaunchAsAdmin : saStartNormally);
}

void TestElevation::relaunchCommand_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("expected");

    // HOME, PATH and LANG are never passed: with no display variable the command is pkexec, env
    // and the program alone.
    QTest::newRow("nothing to pass")
        << QStringList{"HOME=/home/me", "PATH=/usr/bin"} << "/opt/twinscout/twinscout"
        << QStringList{"pkexec", "/usr/bin/env", "/opt/twinscout/twinscout"};
    QTest::newRow("X11, spaces stay in one argument")
        << QStringList{"XAUTHORITY=/home/my self/.Xauthority", "DISPLAY=:0", "LANG=de_DE.UTF-8"}
        << "/home/my self/bin/twinscout"
        << QStringList{"pkexec", "/usr/bin/env", "DISPLAY=:0",
                       "XAUTHORITY=/home/my self/.Xauthority", "/home/my self/bin/twinscout"};
    // Variables come out in a fixed order (DISPLAY, XAUTHORITY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
    // QT_QPA_PLATFORM), whatever their order in the environment; an empty XAUTHORITY= is still
    // passed and SESSION_MANAGER is not.
    QTest::newRow("Wayland, all passed, set but empty included")
        << QStringList{"QT_QPA_PLATFORM=wayland",
                       "XDG_RUNTIME_DIR=/run/user/1000",
                       "WAYLAND_DISPLAY=wayland-0",
                       "XAUTHORITY=",
                       "DISPLAY=:1",
                       "SESSION_MANAGER=local/host:@/tmp/.ICE-unix/1"}
        << "/usr/bin/twinscout"
        << QStringList{"pkexec",
                       "/usr/bin/env",
                       "DISPLAY=:1",
                       "XAUTHORITY=",
                       "WAYLAND_DISPLAY=wayland-0",
                       "XDG_RUNTIME_DIR=/run/user/1000",
                       "QT_QPA_PLATFORM=wayland",
                       "/usr/bin/twinscout"};
}

void TestElevation::relaunchCommand()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, executable);
    QFETCH(QStringList, expected);
    QProcessEnvironment variables;
    // Split at the first '=', so a value that itself holds '=' stays whole.
    for (const QString& entry : environment) {
        const qsizetype equals = entry.indexOf('=');
        variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QCOMPARE(RelaunchCommand(executable, variables), expected);
}

void TestElevation::answersAgreeWithTheSystem()
{
    // id -u prints the effective user ID and id -G every group ID, both as decimal text.
    const QStringList user = IdOutput("-u");
    const QStringList groups = IdOutput("-G");
    if (user.isEmpty() || groups.isEmpty())
        QSKIP("id is not available");
    // Enabled must mean running as user 0; having the group must mean 0 is among the process's
    // groups.
    QCOMPARE(AdminGroupEnabled(), user.first() == "0");
    QCOMPARE(TokenHasAdminGroup(), groups.contains("0"));
}

void TestElevation::startedProgramHasALivingParent()
{
    TFixtureTree tree;
    const QString fifo = tree.Path("answer");
    // The FIFO lets the test block until the started program answers, instead of polling a file.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The program looks at its parent while it runs: it must be alive and must not be the
    // caller, which is free to end at once.
    QVERIFY(StartWithLivingParent({"/bin/sh", "-c",
                                   "kill -0 \"$PPID\" && state=alive || state=gone; "
                                   "echo \"$PPID $state\" > \"$0\"",
                                   fifo}));
    // sh -c passes the FIFO path as $0, so the script writes "<parent pid> <alive|gone>" there.
    const QList<QByteArray> answer = ReadLineFromFifo(fifo).split(' ');
    QCOMPARE(answer.size(), 2);
    const qint64 parent = answer[0].toLongLong();
    // Pid 1 would mean the program's parent had already ended and the program was reparented to
    // process 1.
    QVERIFY(parent != 1);
    QVERIFY(parent != QCoreApplication::applicationPid());
    QCOMPARE(answer[1], QByteArray("alive"));
}

void TestElevation::failedStartIsReported()
{
    TFixtureTree tree;
    // Both a missing path and a file that is not a program must make the start report failure.
    QVERIFY(!StartWithLivingParent({tree.Path("missing")}));
    QVERIFY(!StartWithLivingParent({tree.Write("not-a-program", "text")}));
}

QTEST_GUILESS_MAIN(TestElevation)
#include "tst_elevation.moc"
