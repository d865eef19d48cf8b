// What an update check leads to: nothing, the updater beside the program, or the download page,
// which is opened only when it is a web address.
#include "online/UpdateDecision.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers the enum so it can be a data column and be compared by `QCOMPARE`.
Q_DECLARE_METATYPE(TUpdateOutcome)

class TestUpdateDecision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcome_data();
    void outcome();
    void updaterMustBeExecutable();
};

// Every row compares the program's build 100 with the reply's build. An empty updater path means
// no updater was found.
void TestUpdateDecision::outcome_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("updater");
    QTest::addColumn<QString>("infoFile");
    QTest::addColumn<QString>("downLink");
    QTest::addColumn<TUpdateOutcome>("outcome");
    const QString page = QStringLiteral("https://example.org/download");
    const QString updater = QStringLiteral("/opt/twinscout/LiveUpdate");
    const QString info = QStringLiteral("/tmp/qwertzui.ini");
    // A build that is the same or older never asks anything, even with an updater present.
    QTest::newRow("same build") << 100 << QString() << info << page << TUpdateOutcome::NoUpdate;
    QTest::newRow("older build") << 99 << updater << info << page << TUpdateOutcome::NoUpdate;
    QTest::newRow("newer, no updater")
        << 101 << QString() << info << page << TUpdateOutcome::AskOpenPage;
    // Plain http is opened like https.
    QTest::newRow("newer, plain http page")
        << 101 << QString() << info << "http://example.org/download" << TUpdateOutcome::AskOpenPage;
    // An updater with a saved reply is preferred to the page, and works even with no page at all.
    QTest::newRow("newer, updater")
        << 101 << updater << info << page << TUpdateOutcome::AskRunUpdater;
    QTest::newRow("newer, updater, no page")
        << 101 << updater << info << QString() << TUpdateOutcome::AskRunUpdater;
    // Without a saved reply file the updater is not used, and the page is offered instead.
    QTest::newRow("newer, updater, reply not saved")
        << 101 << updater << QString() << page << TUpdateOutcome::AskOpenPage;
    // Only http and https addresses are opened. A file address, a script address, a bare path or
    // an empty page all lead to nothing.
    QTest::newRow("newer, file page")
        << 101 << QString() << info << "file:///usr/bin/xterm" << TUpdateOutcome::NoUpdate;
    QTest::newRow("newer, script page")
        << 101 << QString() << info << "javascript:alert(1)" << TUpdateOutcome::NoUpdate;
    QTest::newRow("newer, no scheme")
        << 101 << QString() << info << "/usr/bin/xterm" << TUpdateOutcome::NoUpdate;
    QTest::newRow("newer, empty page")
        << 101 << QString() << info << QString() << TUpdateOutcome::NoUpdate;
}

void TestUpdateDecision::outcome()
{
    QFETCH(int, build);
    QFETCH(QString, updater);
    QFETCH(QString, infoFile);
    QFETCH(QString, downLink);
    QFETCH(TUpdateOutcome, outcome);
    QCOMPARE(DecideUpdate(100, build, updater, infoFile, downLink), outcome);
}

void TestUpdateDecision::updaterMustBeExecutable()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty folder and an updater file without the owner's execute bit both give an empty path.
    // Once the bit is set, the full path comes back.
    QCOMPARE(LiveUpdatePath(folder.path()), QString());
    QFile updater(folder.filePath(QStringLiteral("LiveUpdate")));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.close();
    QCOMPARE(LiveUpdatePath(folder.path()), QString());
    QVERIFY(updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner));
    QCOMPARE(LiveUpdatePath(folder.path()), updater.fileName());
}

QTEST_GUILESS_MAIN(TestUpdateDecision)
#include "tst_updatedecision.moc"
