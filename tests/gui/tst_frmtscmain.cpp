/*
 * Drives the main window end to end under Qt Test: each test builds a fresh folder tree of files,
 * opens a TTestWindow, picks folders and starts scans through the same click handlers the buttons
 * use, and then checks rows, groups, status lines, dialogs and the files left on disk. TTestWindow
 * never opens a message box. It records each call to ShowMessageDlg in Shown and replies from the
 * queued Answers, so a test can check both the question's text and what follows from the reply.
 * TShowHook runs code at the moment the wait dialog is shown, which is how a test acts while a
 * modal scan or deletion is under way. initTestCase points home, config, data and the session bus
 * into a temporary folder before any window exists, so settings, trash, logs and desktop calls
 * stay there.
 */
#include "app/FrmTSCMain.h"
#include "app/ScanSettings.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "FixtureTree.h"
#include "removal/FrmWaitting.h"
#include "removal/LinkJournal.h"
#include "review/FolderView.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"
#include "TestEnvironment.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// Registers TLinkKind with the meta-type system, so linksReplaceTickedCopies_data can use it as a
// column type and QFETCH can read it back.
Q_DECLARE_METATYPE(TLinkKind)

namespace {

// One message box as the window asked for it. Tests compare its type, full text and button set
// instead of looking at any widget on screen.
struct TShownMessage
{
    TMsgDlgType Type;
    QString Text;
    TMsgDlgButtons Buttons;
};

// The window with its message boxes and folder dialog answered by the test.
class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;

    // Kept in call order, so index 0 is the first question (usually the delete confirmation) and
    // later entries are reports that followed the answer.
    QList<TShownMessage> Shown;
    QList<int> Answers; // taken one by one; Yes when none is left
    // Copied whole into includePath by ShowFolderDialog. An empty list therefore clears the chosen
    // folders, which scanWithoutFoldersAsksForThem relies on.
    QStringList PickedFolders;

    // Records the request and answers at once, so no modal box blocks the test. It returns 6 when
    // Answers is empty (Yes, per the note on Answers); otherwise it returns the next queued value,
    // such as the 7 that tests queue to answer No.
    int ShowMessageDlg(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons) override
    {
        Shown.append({type, text, buttons});
        return Answers.isEmpty() ? 6 : Answers.takeFirst();
    }

protected:
    // Reports the dialog as accepted every time, so btnFolderClick goes on with whatever
    // PickedFolders holds, including an empty list.
    bool ShowFolderDialog() override
    {
        Config().includePath = PickedFolders;
        return true;
    }
};

// Runs an action once, as the widget is shown: inside a modal dialog's exec, before its loop.
class TShowHook : public QObject
{
public:
    // Starts filtering the given widget's events at once. The hook has no parent, so it lives
    // exactly as long as the test's local variable that holds it.
    TShowHook(QWidget* widget, std::function<void()> action) : fAction(std::move(action))
    {
        widget->installEventFilter(this);
    }
    // Set before the action runs, so a later Show of the same widget (the wait dialog opens again
    // for each scan or deletion) does nothing. Tests read it to confirm the action ran at all.
    bool Ran = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Testing Ran first also stops re-entry if the action itself causes the widget to be shown
        // again.
        if (event->type() == QEvent::Show && !Ran) {
            Ran = true;
            fAction();
        }
        // Returning false passes the Show event on unchanged, so the dialog still opens and its
        // exec loop still runs after the action.
        return false;
    }

private:
    std::function<void()> fAction;
};

// Stands in for the desktop's program for file addresses.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every address handed to the desktop for the file scheme while this object is the registered
    // handler, in the order they arrived.
    QList<QUrl> Urls;

public Q_SLOTS:
    // QDesktopServices finds this by the slot name "Open" given to setUrlHandler, so it must stay
    // a slot under that name.
    void Open(const QUrl& url) { Urls.append(url); }
};

// Finds a row menu action by the int stored in its data(), skipping separators. It returns nullptr
// when no action carries the tag, and the callers here dereference the result, so they assume the
// tag exists.
QAction* RowMenuEntry(TFrmTSCMain& window, int tag)
{
    for (QAction* action : window.RowMenu()->actions()) {
        if (!action->isSeparator() && action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

} // namespace

// Qt Test calls initTestCase once, then init before each test slot, and each _data slot supplies
// the rows for the slot of the same name. fTree is rebuilt for every test, while fHome lasts for
// the whole run.
class TestFrmTSCMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void scanFillsListAndStatus();
    void scanWithoutFoldersAsksForThem();
    void waitDialogFollowsMessagesAfterClosing();
    void emptyResultReportsNothingFound();
    void emptyNameAndSizeResultOffersExactMatch_data();
    void emptyNameAndSizeResultOffersExactMatch();
    void deletionReportsKeptFilesOnce_data();
    void deletionReportsKeptFilesOnce();
    void backupComesBeforeRemoval_data();
    void backupComesBeforeRemoval();
    void keepOneTicksAllButOnePerGroup();
    void confirmationWarnsOfGroupsLeftWithoutCopy_data();
    void confirmationWarnsOfGroupsLeftWithoutCopy();
    void rowMenuDeletesOneFile_data();
    void rowMenuDeletesOneFile();
    void languageOfConfigShowsInWindow_data();
    void languageOfConfigShowsInWindow();
    void secondStartRestoresWindow();
    void deleteIsOffWhileScanning();
    void confirmationSaysWhatGoesWhere_data();
    void confirmationSaysWhatGoesWhere();
    void missingFoldersAreReported_data();
    void missingFoldersAreReported();
    void rowMenuReportsWhatNothingOpens_data();
    void rowMenuReportsWhatNothingOpens();
    void stoppedScanIsMarkedIncomplete_data();
    void stoppedScanIsMarkedIncomplete();
    void minimumSizeFitsScreen();
    void statusTextWrapsToWindow();
    void skippedItemsAreReported();
    void impossibleSizeRangeIsRefused();
    void selectionStatusCountsTicksAndNamesTheMode();
    void protectedFileTickedByHandStays();
    void linksReplaceTickedCopies_data();
    void linksReplaceTickedCopies();
    void folderViewTicksFilesAndRemovesEmptiedFolder();

private:
    std::unique_ptr<TTestWindow> NewWindow();
    // compareMode defaults to 2, the exact match according to the rows of
    // emptyNameAndSizeResultOffersExactMatch_data.
    void Scan(TTestWindow& window, const QString& folder, int compareMode = 2);
    TConfigEnvironment Environment() const;

    // Recreated in init, so no file left by an earlier test can join a group in a later one.
    std::unique_ptr<TFixtureTree> fTree;
    // Home folder for the whole run. The environment variables set in initTestCase point into it.
    QTemporaryDir fHome;
};

void TestFrmTSCMain::initTestCase()
{
    // Settings, registry, trash and log stay inside the test's own folders.
    QVERIFY(fHome.isValid());
    // Must be set before any window is made. rowMenuDeletesOneFile later expects a trashed file
    // under data/Trash inside this folder, so the trash follows XDG_DATA_HOME.
    qputenv("HOME", fHome.path().toUtf8());
    // Separate config and data folders under the temporary home, so nothing is read from or
    // written to the real user's settings.
    qputenv("XDG_CONFIG_HOME", (fHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + QStringLiteral("/data")).toUtf8());
    // No file manager answers: the row menu must not reach the desktop the tests run on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

// exe and config are the program folder and the configuration folder handed to each window through
// Environment().
void TestFrmTSCMain::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fTree->MakeFolder("exe");
    fTree->MakeFolder("config");
}

TConfigEnvironment TestFrmTSCMain::Environment() const
{
    // Both folders are passed with a trailing slash. The window's Config.ini ends up under
    // config/Twinscout/, which is where scanFillsListAndStatus and languageOfConfigShowsInWindow
    // look for it.
    return TestEnvironment(fTree->Path("exe") + "/", fTree->Path("config") + "/");
}

std::unique_ptr<TTestWindow> TestFrmTSCMain::NewWindow()
{
    // The window takes its settings from the fixture's config folder when it is built, so a
    // Config.ini written before this call takes effect.
    auto window = std::make_unique<TTestWindow>(Environment());
    // Shown at once, because several checks read isVisible of child widgets, and that stays false
    // while the top-level window is hidden.
    window->show();
    return window;
}

// Chooses one folder through the folder button, sets the compare mode, starts the scan and returns
// only when a result is shown and the search is idle. Tests that need the scan to fail or be
// refused call the buttons themselves instead.
void TestFrmTSCMain::Scan(TTestWindow& window, const QString& folder, int compareMode)
{
    window.PickedFolders = {folder};
    window.btnFolderClick();
    window.Config().CompareMode = compareMode;
    window.btnScanClick();
    // The status line stays empty until a scan outcome is shown. QTRY_VERIFY keeps processing
    // events while it polls, which lets the posted progress messages arrive.
    QTRY_VERIFY(!window.StatusText().isEmpty());
    // Also waiting for idle makes sure no search work is still running when the test goes on or
    // the window is destroyed.
    QVERIFY(window.SearchHolper()->WaitForIdle(5000));
}

void TestFrmTSCMain::scanFillsListAndStatus()
{
    // Two groups: one.bin twice at 3000 bytes and two.bin three times at 5000 bytes. unique.bin
    // has two.bin's size but other content, so it passes the size step and then drops out.
    fTree->Write("data/a/one.bin", PatternBytes(3000, 1));
    fTree->Write("data/b/one.bin", PatternBytes(3000, 1));
    fTree->Write("data/a/two.bin", PatternBytes(5000, 2));
    fTree->Write("data/b/two.bin", PatternBytes(5000, 2));
    fTree->Write("data/c/two.bin", PatternBytes(5000, 2));
    fTree->Write("data/c/unique.bin", PatternBytes(5000, 3));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));

    QCOMPARE(window->findChild<QLineEdit*>("edPath")->text(), fTree->Path("data"));
    TResultRows& rows = window->Rows();
    // 2 + 3 copies make 5 rows; unique.bin is not among them.
    QCOMPARE(rows.RowCount(), size_t(5));
    QList<int> groups;
    for (size_t i = 0; i < rows.RowCount(); ++i)
        groups << rows.Row(i)->Group;
    // Rows of a group are contiguous, and groups are numbered from 0 in listing order.
    QCOMPARE(groups, (QList<int>{0, 0, 1, 1, 1}));
    QCOMPARE(window->Model()->rowCount(), 5);
    QVERIFY(
        window->StatusText().startsWith("Found 2 groups of duplicates, a total of 5 files, in "));
    // The wait dialog closes once the scan ends, but it keeps the title and settings of the scan
    // for the checks below.
    QVERIFY(!window->WaitDialog()->isVisible());
    QCOMPARE(window->WaitDialog()->windowTitle(), QString("Scanning..."));
    QVERIFY(window->WaitDialog()->Marquee());
    // The bar's range is the candidates left after the size prune; digests counted up to it.
    QCOMPARE(window->WaitDialog()->Maximum(), 6);
    // A fresh result has nothing ticked, so Delete stays off until a row is ticked.
    QVERIFY(!window->findChild<QPushButton*>("btnDel")->isEnabled());
    QVERIFY(window->Shown.isEmpty());

    // Settings are written when the window goes.
    window.reset();
    QVERIFY(QFile::exists(fTree->Path("config/Twinscout/Config.ini")));
}

void TestFrmTSCMain::scanWithoutFoldersAsksForThem()
{
    fTree->Write("data/a.bin", PatternBytes(100, 1));
    fTree->Write("data/b.bin", PatternBytes(100, 1));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    QCOMPARE(window->Rows().RowCount(), size_t(2));

    // An empty pick replaces the earlier folder choice with none. The rows of the earlier scan
    // stay listed.
    window->PickedFolders = {};
    window->btnFolderClick();
    QVERIFY(window->findChild<QLineEdit*>("edPath")->text().isEmpty());
    QCOMPARE(window->findChild<QLineEdit*>("edPath")->placeholderText(),
             QString("Please select one or more folders to search."));
    // With no folder the scan is refused with exactly one error box carrying only OK, and the
    // previous two rows are kept.
    window->btnScanClick();
    QCOMPARE(window->Shown.size(), 1);
    QCOMPARE(window->Shown[0].Type, mtError);
    QCOMPARE(window->Shown[0].Buttons, Buttons({mbOK}));
    QVERIFY(window->Shown[0].Text.startsWith("No folder is selected."));
    QCOMPARE(window->Rows().RowCount(), size_t(2));
}

void TestFrmTSCMain::waitDialogFollowsMessagesAfterClosing()
{
    auto window = NewWindow();
    // Messages are posted to the window's port the way the search thread would post them, so this
    // test drives the wait dialog without any search running.
    const TMessagePort port = window->Port();
    TfrmWaitting* dialog = window->WaitDialog();
    QString shownText;
    bool shownModal = false;
    bool closedEarly = false;
    // At 50 ms the dialog opened by psSearchStart should be up and modal. The two posted messages
    // then set its text to the count of 42 scanned files.
    QTimer::singleShot(50, [&] {
        shownModal = dialog->isVisible() && dialog->isModal();
        port.Post(WM_SEARCHPROGRESS, psCollectStart, 0);
        port.Post(WM_SEARCHPROGRESS, psFolderDone, 42);
    });
    // Timers are measured from the same start, so this runs about 350 ms after the progress
    // messages were posted.
    QTimer::singleShot(400, [&] {
        // The timer copies the last text only; then the user closes the dialog's window.
        shownText = dialog->lblinfo->text();
        dialog->reject();
    });
    // At 500 ms the dialog should already be hidden by reject. psSearchDone then ends the fake
    // scan, which fills the status line.
    QTimer::singleShot(500, [&] {
        closedEarly = !dialog->isVisible();
        port.Post(WM_SEARCHPROGRESS, psSearchDone, 0);
    });
    // psSearchStart is what opens the wait dialog that the three timers inspect, update and close.
    port.Post(WM_SEARCHPROGRESS, psSearchStart, 0);
    QTRY_VERIFY(!window->StatusText().isEmpty());
    QVERIFY(shownModal);
    // Of the texts set by psCollectStart and psFolderDone, only the last is shown, with the count
    // 42 taken from psFolderDone's argument.
    QCOMPARE(shownText, QString("42 files were scanned..."));
    QVERIFY(closedEarly);
    // The fake scan produced no rows, so the report counts 0 groups and 0 files.
    QVERIFY(window->StatusText().startsWith("Found 0 groups of duplicates, a total of 0 files"));

    // Cancel only raises the flag and asks the (idle) search to stop.
    dialog->btn1->click();
    QVERIFY(!dialog->isVisible());
}

void TestFrmTSCMain::emptyResultReportsNothingFound()
{
    // The same pattern at 100 and 200 bytes: no size is shared, so nothing is compared and no
    // group forms.
    fTree->Write("data/a.bin", PatternBytes(100, 1));
    fTree->Write("data/b.bin", PatternBytes(200, 1));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    QCOMPARE(window->Rows().RowCount(), size_t(0));
    QVERIFY(window->StatusText().startsWith("Found 0 groups of duplicates, a total of 0 files"));
}

void TestFrmTSCMain::emptyNameAndSizeResultOffersExactMatch_data()
{
    // Only mode 0 gives an empty result for the renamed pair. Modes 2 and 4 find the pair
    // themselves, so there is nothing to offer.
    QTest::addColumn<int>("compareMode");
    QTest::addColumn<bool>("offered");
    QTest::newRow("name and size") << 0 << true;
    QTest::newRow("exact") << 2 << false;
    QTest::newRow("size only") << 4 << false;
}

void TestFrmTSCMain::emptyNameAndSizeResultOffersExactMatch()
{
    QFETCH(int, compareMode);
    QFETCH(bool, offered);
    // Renamed copies: same content under other names, and a file that only shares a size.
    fTree->Write("data/a/report.bin", PatternBytes(300, 1));
    fTree->Write("data/b/report copy.bin", PatternBytes(300, 1));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"), compareMode);
    // In mode 0 the different names keep the two files apart. The result is empty, and a button
    // offers a rescan in mode 2.
    QCOMPARE(window->ExactMatchButton()->isVisible(), offered);
    if (!offered)
        return;
    QCOMPARE(window->Rows().RowCount(), size_t(0));
    // The empty result's status names the mode that was used, so the user can see why nothing
    // matched.
    QVERIFY(window->StatusText().contains(CompareModeText(0)));
    QVERIFY(window->ExactMatchButton()->text().contains(CompareModeText(2)));

    // The button starts the rescan by itself and saves mode 2 in the settings, so its own offer
    // disappears and the selection line names the new mode.
    window->ExactMatchButton()->click();
    QTRY_COMPARE(window->Rows().RowCount(), size_t(2));
    QCOMPARE(window->Config().CompareMode, 2);
    QVERIFY(!window->ExactMatchButton()->isVisible());
    QVERIFY(window->SelectionStatusText().endsWith(CompareModeText(2)));
}

void TestFrmTSCMain::deletionReportsKeptFilesOnce_data()
{
    // Only AutoBackup changes between rows. RecycleDelete is on in both, so without a backup the
    // files go to the trash, and with one they are backed up and then deleted for good.
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("firstTitle"); // of the wait dialog as it opens
    QTest::addColumn<QString>("lastTitle");
    QTest::addColumn<QString>("status");
    // Ticked and removed in name order: a-1, a-2 (changed), b-1, b-2 (changed), c-1, c-2.
    QTest::newRow("to the trash")
        << false << "Moving files to the trash"
        << "Moving files to the trash"
        << "4 files moved to the trash; 2 kept: 2 changed since the scan.";
    // 6 files are ticked and 2 changed, so 4 go in both rows and the status reports the same
    // split: 4 gone, 2 kept.
    QTest::newRow("backed up, then for good")
        << true << "Backing up files"
        << "Deleting files"
        << "4 files backed up and deleted; 2 kept: 2 changed since the scan.";
}

void TestFrmTSCMain::deletionReportsKeptFilesOnce()
{
    QFETCH(bool, backup);
    QFETCH(QString, firstTitle);
    QFETCH(QString, lastTitle);
    QFETCH(QString, status);
    // Three groups of three copies with the same times.
    for (const char* group : {"a", "b", "c"}) {
        // 1000 plus the letter's character code gives each group its own size, so the three groups
        // can never share candidates.
        const QByteArray content = PatternBytes(1000 + group[0], group[0]);
        for (int copy = 0; copy < 3; ++copy) {
            const QString name =
                QString("data/%1/%2-%3.bin").arg(QChar(group[0])).arg(QChar(group[0])).arg(copy);
            fTree->Write(name, content);
            // All nine files get identical access and modified times, so the keep rule cannot tell
            // copies apart by time.
            SetTimes(fTree->Path(name), 1'600'000'000, 1'600'000'000);
        }
    }
    auto window = NewWindow();
    window->Config().RecycleDelete = true; // with auto backup on: backed up, then removed for good
    window->Config().AutoBackup = backup;
    window->Config().backPath = fTree->MakeFolder("backups") + "/";
    window->Config().keep = 5; // oldest modified: all equal, so the first copy stays
    Scan(*window, fTree->Path("data"));
    QCOMPARE(window->Rows().RowCount(), size_t(9));
    window->KeepOne();
    // KeepOne leaves one copy per group: 3 groups × 2 ticked copies = 6.
    QCOMPARE(window->Rows().CheckedCount(), 6);
    QVERIFY(window->findChild<QPushButton*>("btnDel")->isEnabled());
    // Changed after the scan: no longer known to be copies, so they stay.
    fTree->Write("data/a/a-2.bin", "changed");
    fTree->Write("data/b/b-2.bin", "changed");

    QString shownTitle;
    // Records the title at the moment the dialog opens. When a backup runs first, this differs
    // from the title the dialog ends with.
    TShowHook hook(window->WaitDialog(), [&] { shownTitle = window->WaitDialog()->windowTitle(); });
    // The confirmation gets the default answer Yes, since Answers is empty.
    window->btnDelClick();
    QTRY_COMPARE(window->StatusText(), status);
    QTRY_VERIFY(window->ResultList()->isEnabled());
    QCOMPARE(shownTitle, firstTitle);
    QCOMPARE(window->WaitDialog()->windowTitle(), lastTitle);
    // The question, then one report with every file that stayed and why; nothing in between.
    QTRY_COMPARE(window->Shown.size(), 2);
    // The first message is the Yes/No confirmation. The second is the single report, built from
    // the status line plus one section per reason.
    QCOMPARE(window->Shown[0].Buttons, Buttons({mbYes, mbNo}));
    const TShownMessage& report = window->Shown[1];
    QCOMPARE(report.Type, mtInformation);
    QCOMPARE(report.Buttons, Buttons({mbOK}));
    QCOMPARE(report.Text,
             status +
                 "\n\nKept on purpose:\nThe file changed after the scan, so it is no longer "
                 "known to be a copy. (2 files):\n    " +
                 fTree->Path("data/a/a-2.bin") + "\n    " + fTree->Path("data/b/b-2.bin"));
    QVERIFY(QFile::exists(fTree->Path("data/a/a-2.bin")));
    // a-1 was ticked and unchanged, so it is gone. a-0 was the copy KeepOne left unticked.
    QVERIFY(!QFile::exists(fTree->Path("data/a/a-1.bin")));
    QVERIFY(QFile::exists(fTree->Path("data/a/a-0.bin")));
    // c-0 is alone now, so its group leaves; the others keep two rows each, numbered anew.
    QList<int> groups;
    for (size_t i = 0; i < window->Rows().RowCount(); ++i)
        groups << window->Rows().Row(i)->Group;
    // Group a keeps a-0 and the refused a-2, and group b keeps b-0 and b-2, giving groups 0 and 1
    // with two rows each.
    QCOMPARE(groups, (QList<int>{0, 0, 1, 1}));
    QCOMPARE(window->Model()->rowCount(), 4);
    // What could not be removed stays ticked, so Delete stays available.
    QVERIFY(window->findChild<QPushButton*>("btnDel")->isEnabled());
    // With backup on, all files removed in one run go into one archive. Without it the backups
    // folder stays empty.
    QCOMPARE(QDir(fTree->Path("backups")).entryList(QDir::Files).size(), backup ? 1 : 0);
}

void TestFrmTSCMain::backupComesBeforeRemoval_data()
{
    QTest::addColumn<bool>("folderUsable");
    QTest::newRow("archive written, copy removed") << true;
    QTest::newRow("archive failed, nothing removed") << false;
}

void TestFrmTSCMain::backupComesBeforeRemoval()
{
    QFETCH(bool, folderUsable);
    fTree->Write("data/first.bin", PatternBytes(900, 7));
    // Write returns the full path of the file it created, which the checks below use.
    const QString second = fTree->Write("data/second.bin", PatternBytes(900, 7));
    // A file where the folder should be: no archive can be made there.
    const QString backups =
        folderUsable ? fTree->MakeFolder("backups") : fTree->Write("backups", "not a folder");
    auto window = NewWindow();
    window->Config().RecycleDelete = false;
    window->Config().AutoBackup = true;
    window->Config().backPath = backups + "/";
    Scan(*window, fTree->Path("data"));
    // Ticks only row 1, second.bin. first.bin sorts first and stays unticked as the group's copy.
    window->Model()->setData(window->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    window->btnDelClick();
    QTRY_VERIFY(window->ResultList()->isEnabled());
    QTRY_VERIFY(!window->WaitDialog()->isVisible());

    // The file goes only if its archive was written first. A failed backup leaves it in place.
    QCOMPARE(QFile::exists(second), !folderUsable);
    // Archives are looked for by the name pattern TSC*.bak in the backup folder.
    const QStringList archives = QDir(backups).entryList({"TSC*.bak"}, QDir::Files);
    QCOMPARE(archives.size(), folderUsable ? 1 : 0);
    if (folderUsable) {
        QCOMPARE(window->StatusText(), QString("1 file backed up and deleted."));
        QCOMPARE(window->Model()->rowCount(), 0); // the copy left is alone
        QCOMPARE(window->Shown.size(), 1);        // the confirmation only
    } else {
        // With the backup failed, no deletion status replaces the scan's status line.
        QVERIFY(
            window->StatusText().startsWith("Found 1 group of duplicates")); // no deletion status
        QCOMPARE(window->Shown.size(), 2);
        QCOMPARE(window->Shown[1].Type, mtError);
        // The failure comes as a second, error-type message after the confirmation, and both rows
        // stay listed.
        QVERIFY(window->Shown[1].Text.startsWith("Backup Failed:"));
        QCOMPARE(window->Model()->rowCount(), 2);
    }
}

void TestFrmTSCMain::protectedFileTickedByHandStays()
{
    const QString kept = fTree->Write("data/originals/x.bin", PatternBytes(800, 3));
    const QString copy = fTree->Write("data/copies/x.bin", PatternBytes(800, 3));
    auto window = NewWindow();
    // Every file under data/originals is protected, even if the user ticks it by hand.
    window->Config().protectPath = {fTree->Path("data/originals")};
    Scan(*window, fTree->Path("data"));
    // Ticks both rows. Without the protection this would tick the whole group.
    for (int row = 0; row < 2; ++row)
        window->Model()->setData(window->Model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    window->btnDelClick();
    QTRY_VERIFY(!window->WaitDialog()->isVisible());
    QTRY_VERIFY(window->ResultList()->isEnabled());

    // The protected file keeps the group's copy: no warning, and it is not counted as going.
    QCOMPARE(window->Shown[0].Type, mtInformation);
    QVERIFY2(window->Shown[0].Text.startsWith(
                 QString("1 file(s) (%1) will be moved to the trash. 1 ticked file(s) lie in "
                         "protected folders and stay.")
                     .arg(FormatSize(800))),
             qPrintable(window->Shown[0].Text));
    // The protected original survives, and its copy, ticked and unprotected, is moved to the
    // trash.
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(window->StatusText(),
             QString("1 file moved to the trash; 1 kept: 1 in a protected folder."));
    // Nothing asked about the refusal it announced; the report says it once.
    QTRY_COMPARE(window->Shown.size(), 2);
    QCOMPARE(window->Shown[1].Buttons, Buttons({mbOK}));
    // The report names the protected file under its reason, counted once.
    QVERIFY(window->Shown[1].Text.contains(QString("always kept. (1 file):\n    %1").arg(kept)));
}

void TestFrmTSCMain::keepOneTicksAllButOnePerGroup()
{
    fTree->Write("data/x1.bin", PatternBytes(500, 1));
    fTree->Write("data/x2.bin", PatternBytes(500, 1));
    SetTimes(fTree->Path("data/x1.bin"), 1'600'000'000, 1'600'000'000);
    // x1 is older than x2, so under keep rule 4 (newest modified stays) x1 is the one ticked.
    SetTimes(fTree->Path("data/x2.bin"), 1'700'000'000, 1'700'000'000);
    auto window = NewWindow();
    window->Config().keep = 4; // newest modified stays
    Scan(*window, fTree->Path("data"));
    QMenu* menu = window->RowMenu();
    // The picture compare entry shows only for similar pictures.
    QList<QAction*> actions;
    for (QAction* action : menu->actions()) {
        // Counts only visible actions, so the hidden picture-compare entry does not change the
        // total.
        if (action->isVisible())
            actions << action;
    }
    // 11 visible entries: Keep One, then the ten texts listed below, separators included.
    QCOMPARE(actions.size(), 11);
    QCOMPARE(actions[0]->text(), QString("Keep One"));
    QStringList texts;
    for (QAction* action : actions.mid(1))
        texts << (action->isSeparator() ? QString("-") : action->text());
    QCOMPARE(texts, (QStringList{"&Keep this one", "Keep all in this &folder", "-", "Execute",
                                 "FileProperties", "Open containing folder", "-", "Delete", "-",
                                 "Export"}));
    // The first visible entry is Keep One. Triggering it ticks x1, the older file, and leaves x2
    // unticked.
    actions[0]->trigger();
    const TResultRows& rows = window->Rows();
    QCOMPARE(rows.Row(0)->FileData->FileName(), fTree->Path("data/x1.bin"));
    QVERIFY(rows.Row(0)->Checked);
    QVERIFY(!rows.Row(1)->Checked);
    // The model reports the same tick through CheckStateRole, so the list view and the rows agree.
    QCOMPARE(window->Model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestFrmTSCMain::confirmationWarnsOfGroupsLeftWithoutCopy_data()
{
    QTest::addColumn<QString>("kept"); // what becomes of the unticked copy
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("going");
    // Only second.bin is ticked, first.bin stays, so one file is counted as going and no warning
    // is shown.
    QTest::newRow("kept copy there") << "keep" << false << "1 file(s) (";
    // A group ticked whole keeps its files: none is counted as going.
    QTest::newRow("kept copy ticked too") << "tick" << true << "0 file(s) (";
    // The question looks at the list only; the job finds the copy gone and keeps the file.
    QTest::newRow("kept copy gone") << "remove" << false << "1 file(s) (";
}

void TestFrmTSCMain::confirmationWarnsOfGroupsLeftWithoutCopy()
{
    QFETCH(QString, kept);
    QFETCH(bool, warned);
    QFETCH(QString, going);
    const QString first = fTree->Write("data/first.bin", PatternBytes(800, 6));
    fTree->Write("data/second.bin", PatternBytes(800, 6));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    // Row 1 is second.bin. Every variant ticks it, and the "tick" variant adds row 0.
    window->Model()->setData(window->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    if (kept == "tick")
        window->Model()->setData(window->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // The file is removed behind the window's back, so the list still shows it as the copy that
    // stays.
    if (kept == "remove")
        QVERIFY(QFile::remove(first));

    // 7 answers No, so only the confirmation is shown and nothing is removed.
    window->Answers = {7};
    window->btnDelClick();
    QCOMPARE(window->Shown.size(), 1);
    QCOMPARE(window->Shown[0].Type, warned ? mtWarning : mtInformation);
    QCOMPARE(window->Shown[0].Text.startsWith("In 1 group every file is ticked. A group always "
                                              "keeps its last copy, so the files of that group "
                                              "stay.\n\n"),
             warned);
    // The count of going files either opens the text or follows the warning paragraph after a
    // blank line.
    QVERIFY(window->Shown[0].Text.contains("\n\n" + going) ||
            window->Shown[0].Text.startsWith(going));
    QVERIFY(window->Shown[0].Text.endsWith("Are you sure you want to delete them?"));
    // No: nothing is removed.
    QVERIFY(QFile::exists(fTree->Path("data/second.bin")));
    // Answering No leaves both rows listed and both files on disk.
    QCOMPARE(window->Model()->rowCount(), 2);
}

void TestFrmTSCMain::rowMenuDeletesOneFile_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("reason");
    QTest::newRow("free file goes to the trash") << ""
                                                 << "";
    QTest::newRow("file in use stays") << "in use"
                                       << "The file is in use by another process.";
    QTest::newRow("last copy stays")
        << "other copy gone"
        << "No other copy of this file is left as the scan found it, so this one is kept.";
}

void TestFrmTSCMain::rowMenuDeletesOneFile()
{
    QFETCH(QString, trouble);
    QFETCH(QString, reason);
    // "in use" locks first.bin with flock, and "other copy gone" deletes second.bin. In both cases
    // first.bin must stay.
    const bool inUse = trouble == "in use";
    const bool stays = !trouble.isEmpty();
    const QString first = fTree->Write("data/first.bin", PatternBytes(700, 5));
    const QString second = fTree->Write("data/second.bin", PatternBytes(700, 5));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    QCOMPARE(window->Model()->rowCount(), 2);
    QCOMPARE(window->Rows().Row(0)->FileData->FileName(), first);

    QProcess holder;
    if (inUse) {
        // flock takes the lock without waiting and holds it for 30 seconds. The echo lets the test
        // know the lock is held before the deletion is tried.
        holder.start("flock", {"--nonblock", first, "-c", "echo locked; sleep 30"});
        QVERIFY(holder.waitForReadyRead(5000));
    }
    if (trouble == "other copy gone")
        QVERIFY(QFile::remove(second));
    // The row action works on the selected row, so row 0 (first.bin, checked above) is selected
    // alone.
    window->ResultList()->selectionModel()->select(window->Model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    // Tag 5 is the row action this test uses to delete the selected row's file.
    window->RunRowAction(5);
    // The lock holder is ended right after the action, so no lock and no process outlast this
    // test.
    holder.kill();
    holder.waitForFinished();

    QCOMPARE(QFile::exists(first), stays);
    // The copy left alone is no longer a duplicate.
    QCOMPARE(window->Model()->rowCount(), stays ? 2 : 0);
    QCOMPARE(window->Shown.size(), stays ? 1 : 0);
    // While both 700-byte copies are listed, one of them is reclaimable. After the pair breaks up,
    // nothing is.
    QVERIFY2(window->SelectionStatusText().contains(stays ? "700 Bytes reclaimable in all"
                                                          : "0 Bytes reclaimable in all"),
             qPrintable(window->SelectionStatusText()));
    if (stays) {
        QCOMPARE(window->Shown[0].Type, mtError);
        QCOMPARE(window->Shown[0].Text,
                 QString("Could not delete the file: \"%1\". %2").arg(first, reason));
    } else {
        // The trash follows XDG_DATA_HOME from initTestCase, so the trashed file turns up inside
        // the test's own home.
        QVERIFY(QFile::exists(fHome.path() + "/data/Trash/files/first.bin"));
    }
}

void TestFrmTSCMain::languageOfConfigShowsInWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scan");
    QTest::addColumn<QString>("yes");
    QTest::newRow("English") << "English"
                             << "Scan"
                             << "Yes";
    QTest::newRow("German") << "German"
                            << "Suchen"
                            << "Ja";
}

void TestFrmTSCMain::languageOfConfigShowsInWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, scan);
    QFETCH(QString, yes);
    // Written before the window is made, so the window reads the language when it starts.
    fTree->Write("config/Twinscout/Config.ini",
                 QString("[General]\nLanguage=%1\n").arg(language).toUtf8());
    auto window = NewWindow();
    QCOMPARE(window->findChild<QPushButton*>("btnScan")->text(), scan);
    // The captions of the message dialog's buttons follow the configured language as well.
    QCOMPARE(TTaskMessageDialog::Caption(mbYes), yes);
    // Compared with Translate's result instead of a literal, so the same check holds in both
    // languages.
    QCOMPARE(window->Model()->headerData(0, Qt::Horizontal).toString(),
             Translate("Message", "FileName", "Name"));
    QCOMPARE(window->RowMenu()->actions()[0]->text(),
             Translate("Translation", "frmTSCMain.btnKeepOne.Caption", "Keep One"));
}

void TestFrmTSCMain::secondStartRestoresWindow()
{
    auto window = NewWindow();
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    // RestoreWindow must undo the minimize and leave the window visible.
    window->RestoreWindow();
    QTRY_VERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
}

void TestFrmTSCMain::deleteIsOffWhileScanning()
{
    fTree->Write("data/a.bin", PatternBytes(600, 4));
    fTree->Write("data/b.bin", PatternBytes(600, 4));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    auto* del = window->findChild<QPushButton*>("btnDel");
    // Ticking row 1 turns Delete on, so the later check proves it is the scan that turns it off.
    window->Model()->setData(window->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    QVERIFY(del->isEnabled());

    bool buttonOn = true;
    bool menuOn = true;
    bool running = false;
    // -1 means the hook never ran, which keeps a missing hook from passing as "nothing asked".
    qsizetype asked = -1;
    // Runs while the new scan's wait dialog opens. It records the state of Delete and of the row
    // menu's tag 5 entry, then tries to delete anyway.
    TShowHook hook(window->WaitDialog(), [&] {
        running = window->ScanRunning();
        buttonOn = del->isEnabled();
        menuOn = RowMenuEntry(*window, 5)->isEnabled();
        window->btnDelClick();
        asked = window->Shown.size();
    });
    window->btnScanClick();
    QTRY_VERIFY(hook.Ran && !window->WaitDialog()->isVisible());
    QVERIFY(window->SearchHolper()->WaitForIdle(5000));
    QVERIFY(running);
    QVERIFY(!buttonOn);
    QVERIFY(!menuOn);
    // The delete click during the scan showed no message at all: no confirmation and no refusal.
    QCOMPARE(asked, 0);

    // After the scan the new rows can be ticked and deleted again.
    QVERIFY(!window->ScanRunning());
    QVERIFY(RowMenuEntry(*window, 5)->isEnabled());
    // The new scan's rows start unticked, so Delete is off until one of them is ticked again.
    QVERIFY(!del->isEnabled());
    window->Model()->setData(window->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    QVERIFY(del->isEnabled());
}

void TestFrmTSCMain::confirmationSaysWhatGoesWhere_data()
{
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("where"); // after "3 file(s) (size) will be "
    QTest::newRow("trash") << true << false << "moved to the trash.";
    // With RecycleDelete off and no backup, the confirmation still says the files go to the trash.
    QTest::newRow("trash switch off, no backup") << false << false << "moved to the trash.";
    QTest::newRow("backup") << false << true << "deleted for good after a backup to BACKUPS/.";
    // When backup is on, the backup wording wins whatever the trash switch says.
    QTest::newRow("backup and trash switch")
        << true << true << "deleted for good after a backup to BACKUPS/.";
}

void TestFrmTSCMain::confirmationSaysWhatGoesWhere()
{
    QFETCH(bool, recycle);
    QFETCH(bool, backup);
    QFETCH(QString, where);
    // Two of three 1500-byte copies and one of two 700-byte copies go: 3 files, 3700 bytes.
    for (const char* name : {"data/big-1.bin", "data/big-2.bin", "data/big-3.bin"})
        fTree->Write(name, PatternBytes(1500, 8));
    for (const char* name : {"data/small-1.bin", "data/small-2.bin"})
        fTree->Write(name, PatternBytes(700, 9));
    const QString backups = fTree->MakeFolder("backups");
    auto window = NewWindow();
    window->Config().RecycleDelete = recycle;
    window->Config().AutoBackup = backup;
    window->Config().backPath = backups + "/";
    Scan(*window, fTree->Path("data"));
    window->KeepOne();
    // KeepOne leaves one copy per group: 2 of the three big files and 1 of the two small ones, 3
    // files in all.
    QCOMPARE(window->Rows().CheckedCount(), 3);

    window->Answers = {7};
    window->btnDelClick();
    QCOMPARE(window->Shown.size(), 1);
    QCOMPARE(window->Shown[0].Type, mtInformation);
    QCOMPARE(window->Shown[0].Text,
             QString("3 file(s) (%1) will be %2\n\nAre you sure you want to delete them?")
                 .arg(FormatSize(3700), QString(where).replace("BACKUPS", backups)));
    // No was answered, so all 5 rows stay.
    QCOMPARE(window->Model()->rowCount(), 5);
}

void TestFrmTSCMain::missingFoldersAreReported_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<bool>("scanned");
    QTest::newRow("all there") << QStringList{"data"} << QStringList{} << true;
    // A missing folder beside an existing one only warns, and the scan still runs on what exists.
    QTest::newRow("one of two gone") << QStringList{"gone", "data"} << QStringList{"gone"} << true;
    // A path that names a file is reported like a missing folder.
    QTest::newRow("a file, not a folder")
        << QStringList{"data", "other/a.bin"} << QStringList{"other/a.bin"} << true;
    // With no usable folder the message is an error and no search starts.
    QTest::newRow("none there") << QStringList{"gone", "other/a.bin"}
                                << QStringList{"gone", "other/a.bin"} << false;
}

void TestFrmTSCMain::missingFoldersAreReported()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, reported);
    QFETCH(bool, scanned);
    fTree->Write("data/a.bin", PatternBytes(300, 2));
    fTree->Write("data/b.bin", PatternBytes(300, 2));
    fTree->Write("other/a.bin", PatternBytes(300, 2));
    auto window = NewWindow();
    window->Config().CompareMode = 2;
    QStringList folders;
    for (const QString& name : chosen)
        folders << fTree->Path(name);
    window->PickedFolders = folders;
    window->btnFolderClick();
    window->btnScanClick();

    // An empty reported list means nothing may be shown at all, not even an information box.
    if (reported.isEmpty()) {
        QVERIFY(window->Shown.isEmpty());
    } else {
        QCOMPARE(window->Shown.size(), 1);
        QStringList paths;
        for (const QString& name : reported)
            paths << fTree->Path(name);
        const QString lead = scanned ? "These chosen folders do not exist or are not folders, "
                                       "so they are not searched:"
                                     : "None of the chosen folders exists, so nothing is "
                                       "searched:";
        // The lead sentence and its type depend on whether any folder was left to search; the
        // paths follow, one per line.
        QCOMPARE(window->Shown[0].Type, scanned ? mtWarning : mtError);
        QCOMPARE(window->Shown[0].Text, lead + "\n" + paths.join("\n"));
    }
    if (scanned) {
        QTRY_VERIFY(!window->StatusText().isEmpty());
        QVERIFY(window->SearchHolper()->WaitForIdle(5000));
        // Only data's two files pair up. other/a.bin has the same content but is never searched,
        // so there are 2 rows, not 3.
        QCOMPARE(window->Rows().RowCount(), size_t(2));
    } else {
        // No search was ever started.
        QVERIFY(!window->SearchHolper()->DuplicateResult());
        QVERIFY(!window->ScanRunning());
        QVERIFY(window->StatusText().isEmpty());
    }
    // The choice itself stays, so the folder counts again once it is back.
    QCOMPARE(window->Config().includePath, folders);
}

void TestFrmTSCMain::rowMenuReportsWhatNothingOpens_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("report"); // PATH stands for the row's file
    QTest::addColumn<QString>("opened"); // what the desktop was handed, relative to data/
    // Tags 1, 2 and 3 are Execute, FileProperties and Open containing folder, as the row names
    // say.
    QTest::newRow("Execute, no program") << 1 << false << "No program could open \"PATH\"."
                                         << "";
    QTest::newRow("Properties, no file manager")
        << 2 << false << "The properties of \"PATH\" could not be shown."
        << "";
    QTest::newRow("Open, no file manager")
        << 3 << false << "The folder of \"PATH\" could not be opened."
        << "";
    QTest::newRow("Execute, a program takes it") << 1 << true << ""
                                                 << "sub/first.bin";
    QTest::newRow("Open, the folder is shown") << 3 << true << ""
                                               << "sub";
    // Properties is counted as handled once the desktop receives the file's folder.
    QTest::newRow("Properties, at least the folder") << 2 << true << ""
                                                     << "sub";
}

void TestFrmTSCMain::rowMenuReportsWhatNothingOpens()
{
    QFETCH(int, tag);
    QFETCH(bool, handled);
    QFETCH(QString, report);
    QFETCH(QString, opened);
    const QString first = fTree->Write("data/sub/first.bin", PatternBytes(400, 3));
    // data/sub/first.bin sorts before data/xy.bin, so row 0 is first.bin, as checked below.
    fTree->Write("data/xy.bin", PatternBytes(400, 3));
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    QCOMPARE(window->Rows().Row(0)->FileData->FileName(), first);
    window->ResultList()->selectionModel()->select(window->Model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);

    // The offscreen platform has no program for files: without a handler every address fails.
    TUrlCatcher catcher;
    // Routes file addresses to catcher.Open for this row only.
    if (handled)
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
    RowMenuEntry(*window, tag)->trigger();
    // Removed right away, so later rows and tests start with no handler and the desktop call fails
    // again.
    QDesktopServices::unsetUrlHandler("file");

    if (handled) {
        QVERIFY(window->Shown.isEmpty());
        // Exactly one address reaches the desktop, the file or its folder, and nothing is
        // reported.
        QCOMPARE(catcher.Urls, QList<QUrl>{QUrl::fromLocalFile(fTree->Path("data/" + opened))});
    } else {
        QCOMPARE(window->Shown.size(), 1);
        QCOMPARE(window->Shown[0].Type, mtError);
        QCOMPARE(window->Shown[0].Buttons, Buttons({mbOK}));
        // Without a handler the failure is reported once, as an error with OK, naming the row's
        // file.
        QCOMPARE(window->Shown[0].Text, QString(report).replace("PATH", first));
    }
}

void TestFrmTSCMain::stoppedScanIsMarkedIncomplete_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("keep");
    QTest::newRow("cancelled, found so far kept") << true << true;
    QTest::newRow("cancelled, discarded") << true << false;
    QTest::newRow("ran to the end") << false << false;
}

void TestFrmTSCMain::stoppedScanIsMarkedIncomplete()
{
    QFETCH(bool, cancel);
    QFETCH(bool, keep);
    // 20 files of 2000 bytes in four content patterns (i % 4), so a full scan lists all 20 rows in
    // four groups of five.
    for (int i = 0; i < 20; ++i)
        fTree->Write(QString("data/%1.bin").arg(i), PatternBytes(2000, i % 4));
    auto window = NewWindow();
    // 7 answers No to keeping the groups found so far.
    if (cancel && !keep)
        window->Answers = {7};
    TfrmWaitting* dialog = window->WaitDialog();
    // Cancel as soon as the scan's dialog comes up, which is while the search runs.
    TShowHook hook(dialog, [&] {
        if (cancel)
            dialog->btn1->click();
    });
    Scan(*window, fTree->Path("data"));
    QVERIFY(hook.Ran);
    if (cancel) {
        // Asked whether to keep the groups found so far; either way the line says it stopped.
        QCOMPARE(window->Shown.size(), 1);
        QCOMPARE(window->Shown[0].Type, mtConfirmation);
        QVERIFY(window->Shown[0].Text.contains("Keep what was found so far?"));
        QVERIFY2(
            window->StatusText().startsWith("Stopped: ") &&
                window->StatusText().contains(" groups found so far; the scan did not finish."),
            qPrintable(window->StatusText()));
        // Declining the partial result leaves no rows.
        if (!keep)
            QCOMPARE(window->Rows().RowCount(), size_t(0));
        // A stopped scan offers a resume button, while a complete scan keeps it hidden.
        QVERIFY(!window->ResumeButton()->isHidden());
        QCOMPARE(window->ResumeButton()->text(), QString("Resume scan"));
    } else {
        QVERIFY(window->StatusText().startsWith("Found "));
        QVERIFY(!window->StatusText().contains("Stopped"));
        QVERIFY(window->Shown.isEmpty());
        QVERIFY(window->ResumeButton()->isHidden());
    }

    // The resumed scan, not stopped, is complete again.
    if (cancel) {
        // Resuming runs the scan to its end: the status loses "Stopped", the button hides again
        // and all 20 rows are listed.
        window->ResumeButton()->click();
        QTRY_VERIFY(window->StatusText().startsWith("Found "));
        QVERIFY(window->SearchHolper()->WaitForIdle(5000));
        QVERIFY(!window->StatusText().contains("Stopped"));
        QVERIFY(window->ResumeButton()->isHidden());
        QCOMPARE(window->Rows().RowCount(), size_t(20));
    }
}

void TestFrmTSCMain::minimumSizeFitsScreen()
{
    // Run also on a 1366x768 screen at scales 1 and 2 (see mainwindow_tests.cmake); at 2 that
    // screen has 683x384 logical pixels, less than the designed 800x600 minimum.
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Available geometry leaves out panels, so this is the room a window can really use.
    const QSize room = window->screen()->availableGeometry().size();
    QVERIFY2(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height(),
             qPrintable(QString("minimum %1x%2, screen %3x%4")
                            .arg(window->minimumWidth())
                            .arg(window->minimumHeight())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(window->frameGeometry().width() <= room.width());
    QVERIFY(window->frameGeometry().height() <= room.height());
    // Also what the layout asks for: the window can be made as small as its minimum.
    window->resize(1, 1);
    QTRY_VERIFY(window->frameGeometry().width() <= room.width());
    QVERIFY(window->frameGeometry().height() <= room.height());
    // Where there is room, the designed minimum stays.
    const QSize frame = window->frameGeometry().size() - window->size();
    // The 800×600 minimum is kept only when the screen fits it plus the frame, for example 800 +
    // frame width across. Otherwise the window must have shrunk its minimum.
    if (room.width() >= 800 + frame.width() && room.height() >= 600 + frame.height())
        QCOMPARE(window->minimumSize(), QSize(800, 600));
    else
        QVERIFY(window->minimumWidth() < 800 || window->minimumHeight() < 600);
}

void TestFrmTSCMain::skippedItemsAreReported()
{
    fTree->Write("data/a", "same");
    fTree->Write("data/b", "same");
    // The name ends in one byte that is not valid UTF-8, so it cannot be read back as a QString
    // path.
    const QByteArray badName = QFile::encodeName(fTree->Path("data/")) + "caf\xe9";
    // Made through the POSIX call with the byte string, so exactly those bytes reach the file
    // system.
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    auto window = NewWindow();
    Scan(*window, fTree->Path("data"));
    ::unlink(badName.constData());
    QTRY_VERIFY(window->StatusText().contains(
        "1 item(s) could not be searched; copies there are not in the result."));
    QCOMPARE(window->Shown.size(), 1);
    QCOMPARE(window->Shown.first().Type, mtWarning);
    // The path up to the readable part of the name appears in the warning, alongside the reason.
    QVERIFY2(window->Shown.first().Text.contains(fTree->Path("data/caf")),
             qPrintable(window->Shown.first().Text));
    QVERIFY(window->Shown.first().Text.contains("name is not valid UTF-8"));
}

void TestFrmTSCMain::impossibleSizeRangeIsRefused()
{
    fTree->Write("data/a", "same");
    auto window = NewWindow();
    window->PickedFolders = {fTree->Path("data")};
    window->btnFolderClick();
    // A minimum of 10 above a maximum of 5 leaves no size that could match.
    window->Config().MinSize = 10;
    window->Config().MaxSize = 5;
    window->btnScanClick();
    QCOMPARE(window->Shown.size(), 1);
    QCOMPARE(window->Shown.first().Type, mtError);
    QVERIFY(window->Shown.first().Text.contains("below the minimum size"));
    // The scan is refused before it starts, so the search is not busy and no status line is
    // written.
    QVERIFY(!window->SearchHolper()->IsBusy());
    QVERIFY(window->StatusText().isEmpty());
}

void TestFrmTSCMain::statusTextWrapsToWindow()
{
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* status = window->findChild<TStatusLabel*>("stat1");
    QVERIFY(status);
    const int width = window->width();
    const int line = status->fontMetrics().height();
    // Several screen widths of text: all of it shows, on as many lines as it takes.
    status->SetText(
        QString("Found 2 groups of duplicates, a total of 5 files, in 9 seconds. ").repeated(5) +
        "(incomplete: the search was stopped)");
    // The label settles at the height its text needs for its width. QTRY waits for the relayout.
    QTRY_COMPARE(status->height(), status->heightForWidth(status->width()));
    // Five repeats of the sentence wrap to at least three lines.
    QVERIFY(status->height() >= 3 * line);
    // The window keeps its width: long text wraps instead of widening it.
    QCOMPARE(window->width(), width);
    // One line of text takes one line again.
    status->SetText("Found 0 groups of duplicates, a total of 0 files, in 0 seconds.");
    QTRY_COMPARE(status->height(), status->heightForWidth(status->width()));
    // Short text shrinks the label back to a single line.
    QVERIFY(status->height() < 2 * line);
}

void TestFrmTSCMain::selectionStatusCountsTicksAndNamesTheMode()
{
    // Three 2048-byte copies: two are reclaimable, 4096 bytes, shown as 4.00 KB.
    for (const char* name : {"data/a/x.bin", "data/b/x.bin", "data/c/x.bin"})
        fTree->Write(name, PatternBytes(2048, 1));
    auto window = NewWindow();
    // Before any scan: the mode the next one will use.
    window->Config().CompareMode = 2;
    // localize refreshes the window's texts, so the selection line picks up the changed mode
    // before any scan.
    window->localize();
    QVERIFY(window->SelectionStatusText().endsWith("Compare mode: Exact match (Slow)"));
    Scan(*window, fTree->Path("data"), 0);
    QCOMPARE(window->SelectionStatusText(),
             QString("0 file(s) ticked (0 Bytes) \u00b7 4.00 KB reclaimable in all \u00b7 "
                     "Compare mode: Match Name and Size (Fastest)"));
    // Ticks rows 1 and 2: 2 × 2048 = 4096 bytes, 4.00 KB ticked.
    for (const int row : {1, 2})
        QVERIFY(window->Model()->setData(window->Model()->index(row, 0), Qt::Checked,
                                         Qt::CheckStateRole));
    QVERIFY2(window->SelectionStatusText().startsWith("2 file(s) ticked (4.00 KB)"),
             qPrintable(window->SelectionStatusText()));
    // A changed setting is the next scan's; the shown result keeps the mode it was found with.
    window->Config().CompareMode = 2;
    // Changing the tick rewrites the selection line, which still names mode 0, the mode the result
    // was found with.
    window->Model()->setData(window->Model()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(window->SelectionStatusText().startsWith("1 file(s) ticked"));
    QVERIFY(window->SelectionStatusText().endsWith("Match Name and Size (Fastest)"));
}

void TestFrmTSCMain::linksReplaceTickedCopies_data()
{
    QTest::addColumn<TLinkKind>("kind");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("status");
    // Of 2 ticked copies, 1 changed, so 1 is replaced and its 1,000 bytes are freed.
    QTest::newRow("hard links") << TLinkKind::HardLink << "an edit through one changes the other"
                                << "1 file replaced by a hard link, 1,000 Bytes freed; 1 kept: 1 "
                                   "changed since the scan.";
    QTest::newRow("symbolic links") << TLinkKind::SymLink << "breaks its links"
                                    << "1 file replaced by a symbolic link, 1,000 Bytes freed; 1 "
                                       "kept: 1 changed since the scan.";
}

void TestFrmTSCMain::linksReplaceTickedCopies()
{
    QFETCH(TLinkKind, kind);
    QFETCH(QString, warning);
    QFETCH(QString, status);
    for (int copy = 0; copy < 3; ++copy) {
        const QString name = QString("data/a-%1.bin").arg(copy);
        fTree->Write(name, PatternBytes(1000, 4));
        SetTimes(fTree->Path(name), 1'600'000'000, 1'600'000'000);
    }
    auto window = NewWindow();
    // All times are equal, so a-0 stays and a-1 and a-2 are ticked.
    window->Config().keep = 5; // all times equal, so the first copy stays
    Scan(*window, fTree->Path("data"));
    window->KeepOne();
    QCOMPARE(window->Rows().CheckedCount(), 2);
    QVERIFY(window->findChild<QPushButton*>("btnLink")->isEnabled());
    // a-2 changed after the scan, so the link job refuses it as no longer known to be a copy.
    fTree->Write("data/a-2.bin", "changed");

    QString shownTitle;
    TShowHook hook(window->WaitDialog(), [&] { shownTitle = window->WaitDialog()->windowTitle(); });
    // Answered Yes by default. The confirmation warns about the chosen link kind, and the report
    // follows.
    window->LinkCheckedFiles(kind);
    QTRY_COMPARE(window->StatusText(), status);
    QTRY_VERIFY(window->ResultList()->isEnabled());
    QTRY_COMPARE(window->Shown.size(), 2);
    QVERIFY2(window->Shown[0].Text.contains(warning), qPrintable(window->Shown[0].Text));
    QVERIFY(window->Shown[0].Text.startsWith("2 file(s) will be replaced"));
    QCOMPARE(window->Shown[1].Text,
             status +
                 "\n\nKept on purpose:\nThe file changed after the scan, so it is no longer "
                 "known to be a copy. (1 file):\n    " +
                 fTree->Path("data/a-2.bin"));
    // The wait dialog keeps the link job's title once it is done.
    QCOMPARE(window->WaitDialog()->windowTitle(), QString("Replacing files by links"));
    const QFileInfo linked(fTree->Path("data/a-1.bin"));
    // a-1 becomes a symbolic link only in the symbolic row; a hard link is not a symbolic link.
    QCOMPARE(linked.isSymLink(), kind == TLinkKind::SymLink);
    QCOMPARE(QFileInfo(fTree->Path("data/a-2.bin")).isSymLink(), false);
    // The replaced name leaves the list, as a removed file would; the refused one stays ticked.
    QCOMPARE(window->Model()->rowCount(), 2);
    QCOMPARE(window->Rows().CheckedCount(), 1);
    // The run's journal is where the Restore window looks for it.
    QCOMPARE(LinkJournals(TLinkJournal::FolderIn(window->Config().DataPath)).size(), 1);
}

// Ticking a folder in the folder view ticks its files; the deletion removes them with the
// usual checks, then the folder itself, which it left empty; the copy's folder stays.
void TestFrmTSCMain::folderViewTicksFilesAndRemovesEmptiedFolder()
{
    // photos and backup hold the same two files at the same relative paths; sel holds only a.jpg.
    fTree->Write("data/photos/a.jpg", PatternBytes(3000, 1));
    fTree->Write("data/photos/sub/b.jpg", PatternBytes(2000, 2));
    fTree->Write("data/backup/a.jpg", PatternBytes(3000, 1));
    fTree->Write("data/backup/sub/b.jpg", PatternBytes(2000, 2));
    fTree->Write("data/sel/a.jpg", PatternBytes(3000, 1));
    auto window = NewWindow();
    window->Config().RecycleDelete = false;
    window->Config().AutoBackup = false;
    // Names and sizes say nothing about contents: no folder is called equal on them.
    Scan(*window, fTree->Path("data"), 0);
    TFolderView* view = window->FolderView();
    QCOMPARE(view->topLevelItemCount(), 1);
    QCOMPARE(view->topLevelItem(0)->text(0),
             QString("Folders are compared after a scan in the mode Exact match (Slow)."));
    // A second scan in the default exact mode, which fills the folder view.
    Scan(*window, fTree->Path("data"));
    // The equal pair, and the selection inside each of them.
    QTRY_COMPARE(view->topLevelItemCount(), 3);
    QTreeWidgetItem* group = view->topLevelItem(0);
    QCOMPARE(group->text(0), QString("2 equal folders"));
    QCOMPARE(group->childCount(), 2);
    // The first child of the pair is data/backup/, listed before data/photos/.
    QTreeWidgetItem* backup = group->child(0);
    QCOMPARE(backup->text(0), fTree->Path("data/backup/"));
    // Column 2 holds the number of files in the folder, 2 here.
    QCOMPARE(backup->text(2), QString("2"));

    // Ticking the folder ticks its two file rows, which turns Delete on.
    backup->setCheckState(0, Qt::Checked);
    QCOMPARE(window->Rows().CheckedCount(), 2);
    QVERIFY(window->findChild<QPushButton*>("btnDel")->isEnabled());
    window->btnDelClick();
    // The folder disappears once its files are gone and it is empty.
    QTRY_VERIFY(!QFileInfo::exists(fTree->Path("data/backup")));
    // The operation log names the removed folder beside its files.
    QString logged;
    // Reads every log file in the log folder, so the entry is found whichever file it went into.
    for (const QFileInfo& day : QDir(window->Config().LogPath).entryInfoList(QDir::Files)) {
        QFile file(day.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        logged += QString::fromUtf8(file.readAll());
    }
    // The folder is logged by its path with a trailing slash and a success flag, like a file.
    QVERIFY2(logged.contains(" File:" + fTree->Path("data/backup/") + " DelSuccess:True"),
             qPrintable(logged));
    QTRY_VERIFY(window->ResultList()->isEnabled());
    // The matching copies in photos are untouched.
    QVERIFY(QFileInfo::exists(fTree->Path("data/photos/sub/b.jpg")));
    // What named the removed folder is gone from the view; the selection inside photos stays.
    QCOMPARE(view->topLevelItemCount(), 1);
    QVERIFY(view->topLevelItem(0)->text(0).contains(fTree->Path("data/photos/")));
}

// QTEST_MAIN creates the application object and runs each private slot in turn. The moc include
// after it supplies the meta-object code for the two Q_OBJECT classes defined in this source.
QTEST_MAIN(TestFrmTSCMain)
#include "tst_frmtscmain.moc"
