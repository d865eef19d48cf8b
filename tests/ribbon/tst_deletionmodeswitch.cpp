// The two deletion-mode toggles: backup first or the trash, and what a deletion then does.
#include "config/AppConfig.h"
#include "removal/DeletionJob.h"
#include "ribbon/DeletionModeSwitch.h"
#include "ribbon/InitialToggleState.h"
#include "ribbon/RibbonCommandIds.h"

#include <QtTest>

using namespace RibbonIds;

namespace {

// Builds the deletion settings from the two config flags and asks RemovalWay what a deletion would
// then do, so each row can check the outcome as well as the flags.
TRemovalWay Way(const TAppConfig& config)
{
    TDeletionSettings settings;
    settings.RecycleDelete = config.RecycleDelete;
    settings.AutoBackup = config.AutoBackup;
    return RemovalWay(settings);
}

} // namespace

class TestDeletionModeSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switching_data();
    void switching();
    void otherCommandsChangeNothing();
};

// Columns are both flags before, the toggle id and its new check state, both flags after, and the
// removal way. Switching one toggle on clears the other. Switching backup off turns the trash on,
// but switching the trash off leaves both off.
void TestDeletionModeSwitch::switching_data()
{
    QTest::addColumn<bool>("recycleBefore");
    QTest::addColumn<bool>("backupBefore");
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("recycleAfter");
    QTest::addColumn<bool>("backupAfter");
    QTest::addColumn<int>("way");

    QTest::newRow("trash, backup on") << true << false << unsigned(Cmd_autobackup) << true << false
                                      << true << int(rwBackupThenForGood);
    QTest::newRow("backup, backup off checks the trash again")
        << false << true << unsigned(Cmd_autobackup) << false << true << false << int(rwTrash);
    QTest::newRow("backup, trash on")
        << false << true << unsigned(Cmd_Rbin) << true << true << false << int(rwTrash);
    // With both flags off, RemovalWay still reports rwTrash.
    QTest::newRow("trash, trash off leaves both off")
        << true << false << unsigned(Cmd_Rbin) << false << false << false << int(rwTrash);
    QTest::newRow("both off, backup on") << false << false << unsigned(Cmd_autobackup) << true
                                         << false << true << int(rwBackupThenForGood);
    QTest::newRow("both off, trash on")
        << false << false << unsigned(Cmd_Rbin) << true << true << false << int(rwTrash);
    // Both on comes only from Config.ini; it means a backup, and the switches leave it.
    QTest::newRow("both on, trash off keeps the backup")
        << true << true << unsigned(Cmd_Rbin) << false << false << true << int(rwBackupThenForGood);
    // Backup off from both on leaves only the trash, the same result as from backup alone.
    QTest::newRow("both on, backup off")
        << true << true << unsigned(Cmd_autobackup) << false << true << false << int(rwTrash);
}

// The test switches the mode on a fresh config, then checks the flags, the removal way, the states
// returned for the toggles, and what InitiallyChecked gives a new window; all of them must agree.
void TestDeletionModeSwitch::switching()
{
    QFETCH(bool, recycleBefore);
    QFETCH(bool, backupBefore);
    QFETCH(unsigned, id);
    QFETCH(bool, checked);
    QFETCH(bool, recycleAfter);
    QFETCH(bool, backupAfter);
    QFETCH(int, way);

    TAppConfig config;
    config.RecycleDelete = recycleBefore;
    config.AutoBackup = backupBefore;
    // SwitchDeletionMode changes config in place and returns the check marks the two toggles
    // should now show.
    const TDeletionToggles shown = SwitchDeletionMode(config, id, checked);
    QCOMPARE(config.RecycleDelete, recycleAfter);
    QCOMPARE(config.AutoBackup, backupAfter);
    QCOMPARE(int(Way(config)), way);
    // The toggles show the settings, as a new window would.
    QCOMPARE(shown.RecycleChecked, recycleAfter);
    QCOMPARE(shown.AutoBackupChecked, backupAfter);
    QCOMPARE(InitiallyChecked(config, Cmd_Rbin), recycleAfter);
    QCOMPARE(InitiallyChecked(config, Cmd_autobackup), backupAfter);
}

// A command other than the two deletion toggles must leave both flags alone and report them
// unchanged. The flags start as backup only, so any reset would show.
void TestDeletionModeSwitch::otherCommandsChangeNothing()
{
    TAppConfig config;
    config.RecycleDelete = false;
    config.AutoBackup = true;
    // checked is false here, so the test also shows that unchecking an unrelated command changes
    // nothing.
    const TDeletionToggles shown = SwitchDeletionMode(config, Cmd_Preview, false);
    QVERIFY(!config.RecycleDelete);
    QVERIFY(config.AutoBackup);
    QVERIFY(!shown.RecycleChecked);
    QVERIFY(shown.AutoBackupChecked);
}

QTEST_GUILESS_MAIN(TestDeletionModeSwitch)
#include "tst_deletionmodeswitch.moc"
