/*
 * Drives the main window through a subclass that answers every message box with 1 and replaces the
 * folder dialog with a preset folder list, so no modal dialog stops a test. Each test starts from
 * a new fixture tree whose user config holds a three-entry filters.json. It scans eight files that
 * form four duplicate pairs. It then picks filters in the ribbon's editable combo box, types in
 * the search field or uses the row menu, and checks the shown rows, their group numbers, their
 * ticks and the status line. HOME and the XDG folders point into one temporary directory for the
 * whole run, so settings the window writes land there.
 */
#include "app/FrmTSCMain.h"
#include "config/LanguageTables.h"
#include "FixtureTree.h"
#include "review/FilterThread.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonComboBox.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"
#include "ui/OrbWindowHint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// ShowFolderDialog copies PickedFolders into includePath and reports success, so btnFolderClick
// takes those folders without opening a dialog. PickedFolders must be set before that call.
class TFilterWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;
    QStringList PickedFolders;
    int ShowMessageDlg(TMsgDlgType, const QString&, TMsgDlgButtons) override { return 1; }

protected:
    bool ShowFolderDialog() override
    {
        Config().includePath = PickedFolders;
        return true;
    }
};

// Entries are listed by defaulttitle in file order. "All" matches *.* and so stands for every
// file. "Pics" has two patterns and an icon.
const char kFilters[] = R"({
  "All": {"defaulttitle": "Everything", "exts": ["*.*"]},
  "Pics": {"defaulttitle": "Pictures", "icon": ".png", "exts": ["*.jpg", "*.png"]},
  "Text": {"defaulttitle": "Texts", "icon": ".txt", "exts": ["*.txt"]}
})";

} // namespace

class TestFileFilterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void galleryListsTheFileInOrder();
    void refillKeepsGroupsWhoseFirstFileMatches_data();
    void refillKeepsGroupsWhoseFirstFileMatches();
    void sameChoiceRefillsOnce();
    void choiceBeforeAScanOnlySetsPatterns();
    void hintClosesOnlyWithItsCode();
    void searchFieldNarrowsTheList();
    void searchCombinesWithTheFileFilter();
    void rowMenuKeepsThisOneOrThisFolder_data();
    void rowMenuKeepsThisOneOrThisFolder();

private:
    std::unique_ptr<TFilterWindow> NewWindow();
    void Scan(TFilterWindow& window, size_t rows = 8);
    QComboBox* Gallery(TFilterWindow& window);
    void Choose(TFilterWindow& window, const QString& textOrEntry);
    // The shown files as "folder/name", ticked ones marked with "x".
    QStringList ShownFiles(TFilterWindow& window);

    // fTree is remade by init before each test. fHome lives for the whole run because the
    // environment variables point into it.
    std::unique_ptr<TFixtureTree> fTree;
    QTemporaryDir fHome;
};

void TestFileFilterWindow::initTestCase()
{
    QVERIFY(fHome.isValid());
    // Set before any window exists, so config and data paths resolve inside the temporary home.
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + QStringLiteral("/data")).toUtf8());
}

void TestFileFilterWindow::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fTree->MakeFolder("exe");
    // The user's copy, read in place of the one beside the test program.
    fTree->Write("config/Twinscout/filters.json", kFilters);
    // The status strings the tests compare are the English ones.
    LanguageTables().SelectLanguageFile(QStringLiteral("English"));
}

std::unique_ptr<TFilterWindow> TestFileFilterWindow::NewWindow()
{
    auto window = std::make_unique<TFilterWindow>(
        TestEnvironment(fTree->Path("exe") + "/", fTree->Path("config") + "/"));
    window->show();
    return window;
}

// Each of the four names is written into a/ and b/ with the same content. The size grows by one
// per name (100-103 bytes), so each name forms its own pair and the test gets four groups of two.
// rows is 8 unless a filter was set before the scan.
void TestFileFilterWindow::Scan(TFilterWindow& window, size_t rows)
{
    // Four groups of two; each group's first file lies in a/.
    int size = 100;
    for (const char* name : {"x.jpg", "y.png", "z.txt", "w.JPG"}) {
        for (const char* folder : {"a", "b"})
            fTree->Write(QString("data/%1/%2").arg(folder, name), QByteArray(size, 'q'));
        ++size;
    }
    window.PickedFolders = {fTree->Path("data")};
    window.btnFolderClick();
    window.btnScanClick();
    // The status text appears once the scan has reported. WaitForIdle then waits up to five
    // seconds for the search to finish before the rows are counted.
    QTRY_VERIFY(!window.StatusText().isEmpty());
    QVERIFY(window.SearchHolper()->WaitForIdle(5000));
    QCOMPARE(window.Rows().RowCount(), rows);
}

QComboBox* TestFileFilterWindow::Gallery(TFilterWindow& window)
{
    return window.Ribbon()->Control<TRibbonComboBox>(QStringLiteral("Cmd_Filter"))->ComboBox();
}

// An entry's title chooses it; anything else is typed and confirmed with Enter.
void TestFileFilterWindow::Choose(TFilterWindow& window, const QString& textOrEntry)
{
    // findText matches exactly and with letter case by default. An empty choice finds no entry, so
    // it is typed and confirmed with Enter, which clears the filter.
    QComboBox* box = Gallery(window);
    const int entry = box->findText(textOrEntry);
    if (entry >= 0) {
        box->setCurrentIndex(entry);
        // setCurrentIndex alone does not emit activated, which Qt keeps for user choices, so the
        // signal is emitted here as a click would.
        Q_EMIT box->activated(entry);
    } else {
        box->setEditText(textOrEntry);
        Q_EMIT box->lineEdit()->returnPressed();
    }
}

void TestFileFilterWindow::galleryListsTheFileInOrder()
{
    auto window = NewWindow();
    QComboBox* box = Gallery(*window);
    QVERIFY(box->isEnabled());
    QVERIFY(box->isEditable());
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QString("Everything"));
    QCOMPARE(box->itemText(2), QString("Texts"));
    // Entry 1 ("Pictures") names an icon in the filters file, so its item must carry one.
    QVERIFY(!box->itemIcon(1).isNull());
    QCOMPARE(box->currentIndex(), 0);
    // Showing the first entry is no choice.
    QVERIFY(window->Config().includeKeywords.isEmpty());
}

void TestFileFilterWindow::refillKeepsGroupsWhoseFirstFileMatches_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("firstFiles");
    QTest::addColumn<QString>("status");

    const QStringList all{"w.JPG", "x.jpg", "y.png", "z.txt"};
    // "Pictures" drops w.JPG because its patterns are lower case. A typed pattern list is shown in
    // the status joined with "; ". Clearing after a filter restores every group.
    QTest::newRow("pictures, letter case counts")
        << QStringList{"Pictures"} << QStringList{"x.jpg", "y.png"}
        << "Pictures: Found 2 groups of duplicates, a total of 4 files";
    QTest::newRow("typed pattern names itself")
        << QStringList{"*.txt"} << QStringList{"z.txt"}
        << "*.txt: Found 1 group of duplicates, a total of 2 files";
    QTest::newRow("*.* anywhere shows all")
        << QStringList{"*.txt;*.*"} << all
        << "*.txt; *.*: Found 4 groups of duplicates, a total of 8 files";
    QTest::newRow("cleared after a filter shows all")
        << QStringList{"Pictures", ""} << all
        << "All files: Found 4 groups of duplicates, a total of 8 files";
}

void TestFileFilterWindow::refillKeepsGroupsWhoseFirstFileMatches()
{
    QFETCH(QStringList, choices);
    QFETCH(QStringList, firstFiles);
    QFETCH(QString, status);
    auto window = NewWindow();
    Scan(*window);
    for (const QString& choice : choices)
        Choose(*window, choice);
    // The filter hint must have closed by the time the refill is done.
    QVERIFY(!window->FilterHint()->HintShowing());
    QCOMPARE(window->StatusText(), status);
    QStringList firsts;
    int group = -1;
    // Rows of one group are adjacent, so a change of Group number marks a new group. Its first row
    // gives the name that made the group match.
    for (size_t row = 0; row < window->Rows().RowCount(); ++row) {
        const PFileData data = window->Rows().Row(row);
        // A refill leaves no row ticked.
        QVERIFY(!data->Checked);
        if (data->Group != group) {
            // Numbered anew from 0, so the colours alternate over what is shown.
            QCOMPARE(data->Group, group + 1);
            group = data->Group;
            firsts.append(QFileInfo(data->FileData->FileName()).fileName());
        }
    }
    // Sorted, because the test does not fix the order of groups.
    firsts.sort();
    QCOMPARE(firsts, firstFiles);
    QCOMPARE(window->Model()->rowCount(), int(window->Rows().RowCount()));
}

void TestFileFilterWindow::sameChoiceRefillsOnce()
{
    auto window = NewWindow();
    Scan(*window);
    // The second choice of the same entry must not rebuild the model again.
    QSignalSpy resets(window->Model(), &QAbstractItemModel::modelReset);
    Choose(*window, "Texts");
    Choose(*window, "Texts");
    QCOMPARE(resets.size(), 1);
    QCOMPARE(window->Config().includeKeywords, QStringList{"*.txt"});
}

void TestFileFilterWindow::choiceBeforeAScanOnlySetsPatterns()
{
    auto window = NewWindow();
    Choose(*window, "Pictures");
    // Before any scan, a choice only stores patterns; the status stays empty because there is
    // nothing to refill.
    QCOMPARE(window->Config().includeKeywords, (QStringList{"*.jpg", "*.png"}));
    QVERIFY(window->StatusText().isEmpty());
    // The next scan takes only the chosen names; the scan's own test ignores letter case.
    Scan(*window, 6);
}

// ShowWinHint with true returns only once the hint has closed, so the timer's lambda runs inside
// that wait and is the thing that ends it.
void TestFileFilterWindow::hintClosesOnlyWithItsCode()
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    TOrbWindowHint hint(&owner);
    hint.SetHintInfo("Please wait..");
    bool refused = false;
    QTimer::singleShot(50, &hint, [&] {
        // A plain close of the form is refused: the hint is still showing afterwards.
        hint.Form()->close();
        refused = hint.HintShowing();
        // A WM_CLOSE without kHintCloseCode is ignored. Had it been taken, ErrorCode would read 7
        // rather than 3.
        hint.HintHandle().Post(WM_CLOSE, 7, 1);
        hint.HintHandle().Post(WM_CLOSE, 3, kHintCloseCode);
    });
    hint.ShowWinHint(-1, -1, true);
    QVERIFY(refused);
    QVERIFY(!hint.HintShowing());
    QCOMPARE(hint.ErrorCode(), qintptr(3));
    // With -1, -1 as the position, the fixed-size form is expected to be centred on its owner,
    // within 2 pixels.
    QCOMPARE(hint.Form()->size(), QSize(300, 80));
    QVERIFY((hint.Form()->geometry().center() - owner.frameGeometry().center()).manhattanLength() <=
            2);
}

// Example entries: "a/x.jpgx" for a ticked copy and "b/x.jpg" for an unticked one. The list is
// sorted so that row order does not matter.
QStringList TestFileFilterWindow::ShownFiles(TFilterWindow& window)
{
    QStringList files;
    for (size_t row = 0; row < window.Rows().RowCount(); ++row) {
        const PFileData data = window.Rows().Row(row);
        const QFileInfo file(data->FileData->FileName());
        files << file.dir().dirName() + '/' + file.fileName() + (data->Checked ? "x" : "");
    }
    files.sort();
    return files;
}

namespace {

// Finds the field by its accessible name; returns nullptr when no line edit carries it.
QLineEdit* SearchField(QWidget& window)
{
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        if (field->accessibleName() == "Search results")
            return field;
    }
    return nullptr;
}

} // namespace

void TestFileFilterWindow::searchFieldNarrowsTheList()
{
    auto window = NewWindow();
    Scan(*window);
    // Shortcuts reach only the active window.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* field = SearchField(*window);
    QVERIFY(field);
    QVERIFY(!field->placeholderText().isEmpty());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->hasFocus());
    // Ticks the model row directly, without a click.
    window->Rows().Row(0)->Checked = true; // a tick on a row that stays shown stays
    const QFileInfo tickedFile(window->Rows().Row(0)->FileData->FileName());
    const QString ticked = tickedFile.fileName();
    // Records which copy was ticked, so the expected list works whichever file happens to be row
    // 0.
    const bool inA = tickedFile.dir().dirName() == "a";
    // The text is matched without letter case against folder/name. A match on b/ keeps both copies
    // of that group, and the tick on the kept row stays.
    QTest::keyClicks(field, "B/" + ticked.toUpper());
    QTRY_COMPARE(window->Rows().RowCount(), size_t(2));
    QCOMPARE(ShownFiles(*window),
             (QStringList{"a/" + ticked + (inA ? "x" : ""), "b/" + ticked + (inA ? "" : "x")}));
    QCOMPARE(window->StatusText(),
             "\"B/" + ticked.toUpper() + "\": 1 group of duplicates, a total of 2 files");
    // The text is appended, so the field then holds e.g. "B/W.JPGnothing", which matches no file.
    QTest::keyClicks(field, "nothing");
    QTRY_COMPARE(window->Rows().RowCount(), size_t(0));
    // Escape empties the field and brings back all eight rows with the plain status.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(field->text().isEmpty());
    QTRY_COMPARE(window->Rows().RowCount(), size_t(8));
    QCOMPARE(window->StatusText(), "All files: Found 4 groups of duplicates, a total of 8 files");
}

void TestFileFilterWindow::searchCombinesWithTheFileFilter()
{
    auto window = NewWindow();
    Scan(*window);
    QLineEdit* field = SearchField(*window);
    Choose(*window, "Pictures");
    QCOMPARE(ShownFiles(*window), (QStringList{"a/x.jpg", "a/y.png", "b/x.jpg", "b/y.png"}));
    // "Y.P" matches y.png without letter case, inside what the Pictures filter lets through.
    field->setText("Y.P");
    QTRY_COMPARE(ShownFiles(*window), (QStringList{"a/y.png", "b/y.png"}));
    // A filter chosen while a text is searched keeps to both.
    field->setText("w.jpg");
    // The search matches w.JPG, but the case-sensitive Pictures patterns exclude it, so no row is
    // left.
    QTRY_COMPARE(window->Rows().RowCount(), size_t(0));
    Choose(*window, "Everything");
    // The search text still applies after the filter changes, so only the w pair shows.
    QCOMPARE(ShownFiles(*window), (QStringList{"a/w.JPG", "b/w.JPG"}));
    field->clear();
    QTRY_COMPARE(window->Rows().RowCount(), size_t(8));
}

void TestFileFilterWindow::rowMenuKeepsThisOneOrThisFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("protectedFolder"); // under data/, or none
    QTest::addColumn<QStringList>("ticked");
    // The menu is opened on b/y.png.
    QTest::newRow("this one") << "&Keep this one"
                              << "" << QStringList{"a/y.png"};
    QTest::newRow("this one, the other protected") << "&Keep this one"
                                                   << "a" << QStringList{};
    QTest::newRow("this folder") << "Keep all in this &folder"
                                 << "" << QStringList{"a/w.JPG", "a/x.jpg", "a/y.png", "a/z.txt"};
    QTest::newRow("this folder, the other protected") << "Keep all in this &folder"
                                                      << "a" << QStringList{};
}

void TestFileFilterWindow::rowMenuKeepsThisOneOrThisFolder()
{
    QFETCH(QString, entry);
    QFETCH(QString, protectedFolder);
    QFETCH(QStringList, ticked);
    auto window = NewWindow();
    Scan(*window);
    // Set after the scan, so the protection affects only the menu action.
    if (!protectedFolder.isEmpty())
        window->Config().protectPath = {fTree->Path("data/" + protectedFolder)};
    int line = -1;
    for (int row = 0; row < window->Model()->rowCount(); ++row) {
        if (window->Model()->Row(row)->FileData->FileName() == fTree->Path("data/b/y.png"))
            line = row;
    }
    QVERIFY(line >= 0);
    // The row menu acts on the current row, so the row of b/y.png is made current before an action
    // is triggered.
    window->ResultList()->setCurrentIndex(window->Model()->index(line, 0));
    QAction* action = nullptr;
    for (QAction* candidate : window->RowMenu()->actions()) {
        // The comparison includes the & mnemonic marker exactly as the menu text carries it.
        if (candidate->text() == entry)
            action = candidate;
    }
    QVERIFY(action);
    action->trigger();
    QStringList seen;
    for (const QString& file : ShownFiles(*window)) {
        // No fixture name ends in "x", so a trailing "x" can only be the tick marker.
        if (file.endsWith('x'))
            seen << file.chopped(1);
    }
    QCOMPARE(seen, ticked);
    // The row the menu was opened on is never ticked itself.
    QCOMPARE(window->Model()->index(line, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

QTEST_MAIN(TestFileFilterWindow)
#include "tst_filefilterwindow.moc"
