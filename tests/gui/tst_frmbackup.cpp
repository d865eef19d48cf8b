// The restore window over a real backup folder: good, damaged and hostile backups, restore,
// the question before files are replaced, Delete, and Cancel in the middle.
#include "BackupFixture.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "FixtureTree.h"
#include "removal/FrmBackup.h"
#include "removal/FrmLinkUndo.h"
#include "removal/FrmWaitting.h"
#include "removal/KeptCopyGuard.h"
#include "removal/LinkJob.h"
#include "search/FileRecordStore.h"

#include <fcntl.h>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>

namespace {

constexpr time_t kOldTime = 1577836800; // 2020-01-01

// The window with its message boxes answered by the test.
class TTestBackup : public TfrmBackup
{
public:
    using TfrmBackup::TfrmBackup;
    // Every text the window would have shown, in order; tests check how many there were and what
    // they say.
    QStringList Messages;
    // Used only for questions that offer Yes and No; the delete tests set it to false to decline.
    bool AnswerYes = true;

protected:
    // Records the text and returns at once, so no modal box ever blocks the test.
    int ShowMessage(TMsgDlgType, const QString& text, TMsgDlgButtons buttons) override
    {
        Messages.append(text);
        // Only an exact Yes+No button set counts as a question and gets AnswerYes; any other set,
        // such as a plain notice, is answered with mbOK.
        if (buttons == Buttons({mbYes, mbNo}))
            return TTaskMessageDialog::Result(AnswerYes ? mbYes : mbNo);
        return TTaskMessageDialog::Result(mbOK);
    }
};

// The link-undo window with its messages recorded and each one answered OK, so none is ever shown.
class TTestLinkUndo : public TFrmLinkUndo
{
public:
    using TFrmLinkUndo::TFrmLinkUndo;
    QStringList Messages;

protected:
    int ShowMessage(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Messages.append(text);
        return TTaskMessageDialog::Result(mbOK);
    }
};

// Finds a backup's top-level row by the full archive path in the tooltip of column 0. It returns
// nullptr when no row has that path, and the tests use this to check that a restored or deleted
// backup has left the list.
QTreeWidgetItem* Row(TfrmBackup& dialog, const QString& archive)
{
    for (int i = 0; i < dialog.lvFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dialog.lvFiles->topLevelItem(i);
        if (row->toolTip(0) == archive)
            return row;
    }
    return nullptr;
}

} // namespace

class TestFrmBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listsBackupsWithTheirMarks();
    void restoreOrRefuse_data();
    void restoreOrRefuse();
    void asksBeforeReplacingFiles_data();
    void asksBeforeReplacingFiles();
    void deleteSendsBackupsToTheTrash();
    void deleteAsksWithCountAndSize_data();
    void deleteAsksWithCountAndSize();
    void cancelStopsBetweenFiles();
    void undoLinksListsRunsAndUndoesTicked();

private:
    QStringList Trashed() const;

    // Lives for the whole run and stands in as the data home, so Trash/files under it collects
    // whatever the window moves to the trash.
    TFixtureTree fDataHome;
    // Rebuilt by init, so each test starts from a fresh backups folder and fresh source files.
    std::unique_ptr<TFixtureTree> fTree;
    QString fFolder;
    // Archive written by Backup from fFiles; the three backups get their paths in init.
    QString fGood;
    QString fDamaged;
    QString fHostile;
    // Paths of the backed-up originals. init deletes them after the backup, so a restore has to
    // recreate them.
    QStringList fFiles;
};

void TestFrmBackup::initTestCase()
{
    // Set before any window is built, so moves to the trash land under fDataHome and not in the
    // user's own trash.
    qputenv("XDG_DATA_HOME", QFile::encodeName(fDataHome.Root()));
    // English is selected because tests compare message prefixes such as "Restore failed in ".
    LanguageTables().SelectLanguageFile(QStringLiteral("English"));
}

void TestFrmBackup::init()
{
    // fDataHome outlives each test, so the trash is emptied here; otherwise Trashed() counts would
    // carry over from earlier tests.
    QDir(fDataHome.Path("Trash")).removeRecursively();
    fTree = std::make_unique<TFixtureTree>();
    fFolder = fTree->MakeFolder("backups");
    fFiles = {fTree->Write("data/photos/a.jpg", "alpha"), fTree->Write("data/b.txt", "bravo")};
    // Both access and modification time are set, and only on a.jpg; utimensat returns 0 on
    // success.
    const timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(fFiles[0]).constData(), times, 0) == 0);
    fGood = Backup(fFiles, fFolder, 45272.5);
    QVERIFY(!fGood.isEmpty());
    // With the originals gone, each target "goes back" with nothing in its way;
    // asksBeforeReplacingFiles writes one back to raise the question.
    QVERIFY(QDir(fTree->Path("data")).removeRecursively());
    // Named like a backup but holding no archive, so it is listed and marked "damaged".
    fDamaged = fTree->Write("backups/TSC45272.6.bak", "this is no archive");
    fHostile = fTree->Path("backups/TSC45272.7.bak");
    // One entry has an absolute path inside the fixture and one climbs two folders up. The window
    // still counts 2 files here, but it refuses the second.
    WriteZip(fHostile,
             {{fTree->Path("data/ok.txt").toUtf8(), "fine"}, {"../../escaped.txt", "outside"}});
    // Not named like a backup, so the list shows 3 rows, not 4.
    fTree->Write("backups/notes.txt", "not a backup");
}

QStringList TestFrmBackup::Trashed() const
{
    return QDir(fDataHome.Path("Trash/files")).entryList(QDir::Files);
}

void TestFrmBackup::listsBackupsWithTheirMarks()
{
    TTestBackup dialog(fFolder);
    dialog.show();
    // The good, damaged and hostile backups; notes.txt is skipped.
    QCOMPARE(dialog.lvFiles->topLevelItemCount(), 3);
    // Column 2 holds the file count, or "damaged" when the archive cannot be read.
    QCOMPARE(Row(dialog, fGood)->text(2), QString("2"));
    QCOMPARE(Row(dialog, fDamaged)->text(2), QString("damaged"));
    QCOMPARE(Row(dialog, fHostile)->text(2), QString("2"));
    // Nothing is ticked yet, so both actions are disabled.
    QVERIFY(!dialog.btnRestore->isEnabled() && !dialog.btnDelete->isEnabled());

    // Opened, a backup shows its files, where they go and what is there now.
    QTreeWidgetItem* good = Row(dialog, fGood);
    // The children are expected to be there once the row is expanded.
    dialog.lvFiles->expandItem(good);
    QCOMPARE(good->childCount(), 2);
    QStringList targets;
    for (int i = 0; i < good->childCount(); ++i)
        targets << good->child(i)->text(0) + " " + good->child(i)->text(3);
    targets.sort();
    QCOMPARE(targets, QStringList({fFiles[1] + " goes back", fFiles[0] + " goes back"}));
    QTreeWidgetItem* hostile = Row(dialog, fHostile);
    dialog.lvFiles->expandItem(hostile);
    // child(1) is the "../../escaped.txt" entry; it is refused, while the absolute one is not
    // marked that way.
    QVERIFY(hostile->child(1)->text(3).startsWith("refused: "));

    // Ticking one backup enables both buttons, and unticking it disables them again.
    good->setCheckState(0, Qt::Checked);
    QVERIFY(dialog.btnRestore->isEnabled() && dialog.btnDelete->isEnabled());
    good->setCheckState(0, Qt::Unchecked);
    QVERIFY(!dialog.btnRestore->isEnabled());
}

void TestFrmBackup::restoreOrRefuse_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QString>("message");
    QTest::newRow("good") << "good" << true << "1 backup(s) restored:";
    QTest::newRow("damaged") << "damaged" << false << "Restore failed in ";
    QTest::newRow("hostile") << "hostile" << false << "Restore failed in ";
}

void TestFrmBackup::restoreOrRefuse()
{
    QFETCH(QString, which);
    QFETCH(bool, restored);
    QFETCH(QString, message);
    const QString archive = which == "good" ? fGood : which == "damaged" ? fDamaged : fHostile;
    TTestBackup dialog(fFolder);
    dialog.show();
    Row(dialog, archive)->setCheckState(0, Qt::Checked);
    // A failure leaves the wait dialog up with its text; the user closes it.
    QTimer closer;
    // Polls every 10 ms. It closes the wait dialog only when it is visible with btn1 disabled, the
    // state a failure leaves it in; without this, btnRestoreClick would not return in the damaged
    // and hostile rows.
    connect(&closer, &QTimer::timeout, [&] {
        if (dialog.WaitDialog()->isVisible() && !dialog.WaitDialog()->btn1->isEnabled())
            dialog.WaitDialog()->reject();
    });
    closer.start(10);
    // Called directly; it returns only after the restore has ended, so every check below sees the
    // final state.
    dialog.btnRestoreClick();

    // One message either way: the summary or the failure report.
    QCOMPARE(dialog.Messages.size(), 1);
    QVERIFY2(dialog.Messages[0].startsWith(message), qPrintable(dialog.Messages[0]));
    // A restored backup is moved away from the folder, while a refused one stays on disk and in
    // the list.
    QCOMPARE(QFile::exists(archive), !restored);
    QCOMPARE(Row(dialog, archive) == nullptr, restored);
    if (restored) {
        QCOMPARE(Content(fFiles[0]), QByteArray("alpha"));
        QCOMPARE(Content(fFiles[1]), QByteArray("bravo"));
        QCOMPARE(QFileInfo(fFiles[0]).lastModified().toSecsSinceEpoch(), qint64(kOldTime));
        // Only the used archive goes to the trash; the restored files do not.
        QCOMPARE(Trashed(), QStringList{QFileInfo(fGood).fileName()});
    } else {
        // A refusal moves nothing to the trash.
        QVERIFY(Trashed().isEmpty());
        // Each refusal names its reason; nothing lands outside, not even the good item.
        QVERIFY(dialog.Messages[0].contains(which == "damaged" ? "cannot be opened"
                                                               : "../../escaped.txt"));
        // Even the harmless absolute entry of the hostile archive is not written, so the refusal
        // comes before anything is extracted.
        QVERIFY(!QFile::exists(fTree->Path("data/ok.txt")));
        // cleanPath resolves the two ".." steps to the spot the escaping entry points at.
        QVERIFY(!QFile::exists(QDir::cleanPath(fFolder + "/../../escaped.txt")));
    }
}

void TestFrmBackup::asksBeforeReplacingFiles_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("declined") << false;
    QTest::newRow("accepted") << true;
}

void TestFrmBackup::asksBeforeReplacingFiles()
{
    QFETCH(bool, yes);
    // A file with other content now stands where a backed-up one goes; the other is new.
    fTree->Write("data/b.txt", "newer text");
    TTestBackup dialog(fFolder);
    dialog.AnswerYes = yes;
    dialog.show();
    Row(dialog, fGood)->setCheckState(0, Qt::Checked);
    dialog.btnRestoreClick();

    // The question names only b.txt, which is about to be replaced, and not a.jpg, which is simply
    // recreated.
    QVERIFY(dialog.Messages[0].contains(fFiles[1]));
    QVERIFY(!dialog.Messages[0].contains(fFiles[0]));
    // Accepted: the question plus the summary. Declined: the question alone, and nothing is
    // restored.
    QCOMPARE(dialog.Messages.size(), yes ? 2 : 1);
    QCOMPARE(Content(fFiles[1]), yes ? QByteArray("bravo") : QByteArray("newer text"));
    QCOMPARE(QFile::exists(fGood), !yes);
    if (yes)
        QVERIFY(Trashed().contains("b.txt"));
}

void TestFrmBackup::deleteSendsBackupsToTheTrash()
{
    TTestBackup dialog(fFolder);
    dialog.show();
    Row(dialog, fGood)->setCheckState(0, Qt::Checked);
    Row(dialog, fDamaged)->setCheckState(0, Qt::Checked);
    // Goes through the button's signal instead of calling the slot directly.
    dialog.btnDelete->click();
    QCOMPARE(dialog.lvFiles->topLevelItemCount(), 1);
    QVERIFY(Row(dialog, fHostile));
    // One trash entry per deleted archive.
    QCOMPARE(Trashed().size(), 2);
    QVERIFY(!QFile::exists(fGood) && !QFile::exists(fDamaged));
    QVERIFY(!dialog.btnDelete->isEnabled());
    QVERIFY(!QFile::exists(fFiles[0]));  // nothing restored
    // The one message is the delete question, answered Yes by default.
    QCOMPARE(dialog.Messages.size(), 1); // asked first
}

void TestFrmBackup::deleteAsksWithCountAndSize_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("question"); // SIZE stands for the backups' total size
    QTest::newRow("one") << QStringList{"good"}
                         << "Move 1 backup (SIZE) to the trash? The files in it can then no "
                            "longer be restored here.";
    QTest::newRow("two") << QStringList{"good", "damaged"}
                         << "Move 2 backups (SIZE) to the trash? The files in them can then no "
                            "longer be restored here.";
}

void TestFrmBackup::deleteAsksWithCountAndSize()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, question);
    TTestBackup dialog(fFolder);
    // Declined, so the test sees the question and nothing else changes.
    dialog.AnswerYes = false;
    dialog.show();
    qint64 bytes = 0;
    for (const QString& which : ticked) {
        const QString archive = which == "good" ? fGood : fDamaged;
        Row(dialog, archive)->setCheckState(0, Qt::Checked);
        // Sizes are summed from disk; for two backups, the two archive file sizes together.
        bytes += QFileInfo(archive).size();
    }
    dialog.btnDelete->click();
    // The whole text is compared, so it checks both the singular or plural wording and the size
    // that FormatSize gives.
    QCOMPARE(dialog.Messages, QStringList{QString(question).replace("SIZE", FormatSize(bytes))});
    // Declined: every backup stays, listed and ticked.
    QCOMPARE(dialog.lvFiles->topLevelItemCount(), 3);
    QVERIFY(QFile::exists(fGood) && QFile::exists(fDamaged));
    QVERIFY(Trashed().isEmpty());
    QVERIFY(dialog.btnDelete->isEnabled());
}

void TestFrmBackup::cancelStopsBetweenFiles()
{
    QStringList many;
    // 1500 files make the restore last long enough for a cancel to land between files.
    for (int i = 0; i < 1500; ++i)
        many.append(fTree->Write(QString("many/f%1.txt").arg(i), QByteArray::number(i)));
    const QString big = Backup(many, fFolder, 45272.8);
    QVERIFY(QDir(fTree->Path("many")).removeRecursively());
    TTestBackup dialog(fFolder);
    dialog.show();
    Row(dialog, big)->setCheckState(0, Qt::Checked);
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, [&] {
        // Polls every 1 ms. It clicks btn1 only once Position() is above 0, so at least one file
        // has been restored before the cancel.
        if (dialog.WaitDialog()->isVisible() && dialog.WaitDialog()->Position() > 0)
            dialog.WaitDialog()->btn1->click();
    });
    canceller.start(1);
    dialog.btnRestoreClick();

    // Stopped part-way: the files so far are whole, the backup stays for a later restore.
    const TRestoreReport& report = dialog.LastReport();
    QCOMPARE(report.status, esStopped);
    // The report names the archive that was cut short.
    QCOMPARE(report.partlyRestored, big);
    QVERIFY(QFile::exists(big));
    QVERIFY(Row(dialog, big));
    int back = 0;
    for (int i = 0; i < many.size(); ++i) {
        if (QFile::exists(many[i])) {
            ++back;
            // Each file that is there has its full content, index i as text; none is half written.
            QCOMPARE(Content(many[i]), QByteArray::number(i));
        }
    }
    // Strictly between none and all files: the stop happened part-way.
    QVERIFY(back > 0 && back < many.size());
    QVERIFY(dialog.Messages.last().contains("Stopped in the middle of"));
}

void TestFrmBackup::undoLinksListsRunsAndUndoesTicked()
{
    // A run that replaced two copies by hard links, as the window's job does.
    TFileRecordStore store;
    TDuplicateGroup group;
    // Three files with the same content form one duplicate group.
    for (const char* name : {"links/a", "links/b", "links/c"})
        group.append(store.NewFileFromPath(fTree->Write(name, "same content")));
    TResultRows rows;
    rows.FillResultList({group}, false);
    // Every row but the first is ticked.
    for (size_t i = 1; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = true;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    // Passed to the job as a flag that is never set.
    const std::atomic<bool> running{false};
    const QString journals = fTree->Path("journals/");
    TLinkJob job(checked, CollectKeptCopies(rows, checked), TMessagePort(),
                 {TLinkKind::HardLink, journals}, running, nullptr);
    // Runs synchronously; two ticked copies are replaced by hard links, and a journal is written
    // under journals/.
    job.LinkJob();
    QCOMPARE(job.Linked, 2);

    // The restore window offers the undo only when told where the journals are.
    TTestBackup restore(fFolder);
    // The button stays hidden until SetLinkJournals gives both folders.
    QVERIFY(restore.btnUndoLinks->isHidden());
    restore.SetLinkJournals(journals, fTree->Path("log/"));
    QVERIFY(!restore.btnUndoLinks->isHidden());

    // The window lists each run it finds in the journals folder.
    TTestLinkUndo undo(journals, fTree->Path("log/"));
    QCOMPARE(undo.lvRuns->topLevelItemCount(), 1);
    QTreeWidgetItem* run = undo.lvRuns->topLevelItem(0);
    // Column 1 holds the number of links in the run and column 2 their kind.
    QCOMPARE(run->text(1), QString("2"));
    QCOMPARE(run->text(2), QString("Hard links"));
    QVERIFY(!undo.btnUndo->isEnabled());
    // Undo is enabled only while a run is ticked.
    run->setCheckState(0, Qt::Checked);
    QVERIFY(undo.btnUndo->isEnabled());
    undo.btnUndo->click();
    QCOMPARE(undo.Messages, QStringList{"2 links turned back into copies."});
    // An undone run leaves the list.
    QCOMPARE(undo.lvRuns->topLevelItemCount(), 0);
    struct stat kept
    {
    };
    struct stat copy
    {
    };
    QCOMPARE(::stat(QFile::encodeName(fTree->Path("links/a")).constData(), &kept), 0);
    QCOMPARE(::stat(QFile::encodeName(fTree->Path("links/b")).constData(), &copy), 0);
    // a and b now have different inodes, and a's link count of 1 shows that no file is linked to
    // it any more.
    QVERIFY(kept.st_ino != copy.st_ino);
    QCOMPARE(kept.st_nlink, nlink_t(1));
}

QTEST_MAIN(TestFrmBackup)
#include "tst_frmbackup.moc"
