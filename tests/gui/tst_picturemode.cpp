// The window with similar pictures: the mode and similarity controls, pixel sizes in the list,
// Keep One, the side-by-side compare view and the removal question.
#include "app/FrmTSCMain.h"
#include "app/StatusLabel.h"
#include "config/MsgDlg.h"
#include "config/PublicFuns.h"
#include "FixtureTree.h"
#include "review/GroupOrder.h"
#include "review/PictureCompare.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/CommandTable.h"
#include "ribbon/RibbonBar.h"
#include "search/FileRecordStore.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace RibbonIds;

namespace {

// The answer the stub dialog gives once Answers is empty; removalSaysTheseAreNotCopies relies on
// it to decline the deletion, so the file must still exist afterwards.
constexpr int kNo = 7;
// Nanoseconds in one hour, 3600 s × 10^9 ns = 3.6 × 10^12. The LL suffixes keep the product in 64
// bits, since it would overflow a 32-bit int.
constexpr qint64 kHour = 3600LL * 1000000000LL;

// A main window whose dialogs never block. Message dialogs are recorded and answered from a queue,
// and the folder dialog reports PickedFolders as the user's choice, so a test can drive the window
// with plain calls.
class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;

    // Every message text, in the order shown. Tests count its entries to learn how many questions
    // the window asked.
    QStringList Shown;
    QList<int> Answers; // taken one by one; No when none is left
    // The folders the stubbed folder dialog hands back. A test sets it before calling
    // btnFolderClick.
    QStringList PickedFolders;

    // The dialog type and buttons are ignored. The text is recorded and the front of Answers is
    // consumed, so queued answers apply in call order.
    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Shown.append(text);
        return Answers.isEmpty() ? kNo : Answers.takeFirst();
    }

protected:
    // Instead of asking, this writes PickedFolders straight into the include paths and reports
    // success, so btnFolderClick carries on as if the user had confirmed.
    bool ShowFolderDialog() override
    {
        Config().includePath = PickedFolders;
        return true;
    }
};

// One picture of a result: its file, pixel size, bytes, fingerprint and age.
struct TPicture
{
    QString Path;
    quint32 Width;
    quint32 Height;
    // File size in bytes; it is written to the record's FileSize, which decides ties between
    // pictures of equal pixel size.
    qint64 Bytes;
    // Passed to SetPicture as the fingerprint. The size column's tooltip shows it as 16 hex
    // digits, and the compare view counts the bits in which two of them differ.
    quint64 Hash;
    // Added to a fixed base time in ShowPictures, in hours, to give both the modified and the
    // created time. A larger value means a later file.
    int Hours;
};

// Finds a ribbon control by the name text of the command with this id, so a test can reach it
// without knowing the widget's object name.
QWidget* RibbonWidget(TFrmTSCMain& window, unsigned id)
{
    return window.Ribbon()->Control(FindRibbonCommand(id)->NameText());
}

// The menu-item counterpart of RibbonWidget, for entries such as the compare modes and similarity
// levels.
QAction* RibbonItem(TFrmTSCMain& window, unsigned id)
{
    return window.Ribbon()->MenuItem(FindRibbonCommand(id)->NameText());
}

// One character per model row, top to bottom: 'x' if ticked, '_' if not. For example, a ticked
// first row in a group of two reads "x_".
QString Ticks(TFrmTSCMain& window)
{
    QString text;
    for (int row = 0; row < window.Model()->rowCount(); ++row)
        text += window.Model()->Row(row)->Checked ? 'x' : '_';
    return text;
}

// Replaces the current selection with whole rows. An empty list leaves nothing selected.
void SelectRows(TFrmTSCMain& window, const QList<int>& rows)
{
    QItemSelectionModel* selection = window.ResultList()->selectionModel();
    selection->clearSelection();
    for (const int row : rows)
        selection->select(window.Model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Looks up the row menu's entry by its visible text, including the & mnemonic. Separators are
// skipped, and the result is nullptr when no entry matches, so a change of wording fails the null
// check in compareView.
QAction* CompareEntry(TFrmTSCMain& window)
{
    for (QAction* action : window.RowMenu()->actions()) {
        if (!action->isSeparator() && action->text() == "Compare &pictures...")
            return action;
    }
    return nullptr;
}

} // namespace

class TestPictureMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once. It points the home, config and data locations into a temporary folder so the
    // window's settings never touch the real ones. It also points the session bus at a socket path
    // inside that folder which nothing creates.
    void initTestCase();
    // Runs before every test. A fresh fixture tree with exe, config and empty folders means no
    // test sees another test's saved config.
    void init();
    void modeMenuSetsModeAndSimilarity();
    void similaritySetByHandShowsAsCustom();
    void rowsShowPixelSizesAndSortByThem();
    void keepOneKeepsTheBestPicture();
    void compareView_data();
    void compareView();
    void compareNeedsTwoOfOneGroup();
    void removalSaysTheseAreNotCopies();

private:
    std::unique_ptr<TTestWindow> NewWindow();
    // Shows the groups as a similar-picture search would: the scan runs in that mode over an
    // empty folder, then the records made here become its result.
    void ShowPictures(TTestWindow& window, TFileRecordStore& store,
                      const QList<QList<TPicture>>& groups);
    // A PNG of `width` by `height` with a gradient; `shade` changes its pixels a little.
    QString WritePicture(const QString& name, int width, int height, int shade = 0);

    // Replaced in init for each test, so paths taken from it are valid only within one test.
    std::unique_ptr<TFixtureTree> fTree;
    // Lives for the whole test case, unlike fTree, because the environment variables set in
    // initTestCase keep pointing into it.
    QTemporaryDir fHome;
};

void TestPictureMode::initTestCase()
{
    QVERIFY(fHome.isValid());
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + QStringLiteral("/data")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

void TestPictureMode::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fTree->MakeFolder("exe");
    fTree->MakeFolder("config");
    fTree->MakeFolder("empty");
}

std::unique_ptr<TTestWindow> TestPictureMode::NewWindow()
{
    // Both folders get a trailing slash, as the environment takes them as folder prefixes.
    auto window = std::make_unique<TTestWindow>(
        TestEnvironment(fTree->Path("exe") + "/", fTree->Path("config") + "/"));
    // Shown because Qt reports a child widget as visible only while its window is shown;
    // compareView and the ribbon checks depend on that.
    window->show();
    return window;
}

void TestPictureMode::ShowPictures(TTestWindow& window, TFileRecordStore& store,
                                   const QList<QList<TPicture>>& groups)
{
    // Read by the ShowFolderDialog override when btnFolderClick runs, so the scan covers only an
    // empty folder and finds nothing of its own.
    window.PickedFolders = {fTree->Path("empty")};
    window.btnFolderClick();
    // 5 is the value the Similar pictures menu item sets, as modeMenuSetsModeAndSimilarity checks.
    // The scan must run in this mode so that the window treats its result as a picture result.
    window.Config().CompareMode = 5;
    window.btnScanClick();
    // The status text appears once the scan has reported. WaitForIdle then gives it up to 5000 ms
    // to finish before the result is replaced.
    QTRY_VERIFY(!window.StatusText().isEmpty());
    QVERIFY(window.SearchHolper()->WaitForIdle(5000));
    QVERIFY(window.PictureResult());

    TDuplicateResult result;
    for (const QList<TPicture>& pictures : groups) {
        TDuplicateGroup group;
        for (const TPicture& picture : pictures) {
            // The store creates the records. Every test declares its store before the window, so
            // the window is destroyed first and never outlives the records it shows.
            const PDuplicateFile file = store.NewFileFromPath(picture.Path);
            file->SetPicture(picture.Hash, picture.Width, picture.Height);
            file->FileSize = picture.Bytes;
            // Base time plus the picture's hours. For example, Hours 2 adds 2 × 3.6 × 10^12 ns.
            file->LastNs = 1700000000LL * 1000000000LL + picture.Hours * kHour;
            // The created time equals the modified time, so rules by creation and by modification
            // see the same order.
            file->CreateNs = file->LastNs;
            group.append(file);
        }
        result.append(group);
    }
    // The fill is bracketed by BeginFill and EndFill, which hands the rows to the model as one
    // change.
    window.Model()->BeginFill();
    window.Rows().FillResultList(result, false);
    window.Model()->EndFill();
}

QString TestPictureMode::WritePicture(const QString& name, int width, int height, int shade)
{
    // Red rises along x and green along y, with integer division. At width 80, column 79 gets 79 ×
    // 255 / 80 = 251. Blue is 100 plus shade, so shade 9 changes every pixel while keeping the
    // size.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 100 + shade));
    }
    const QString path = fTree->Path(name);
    // On a failed save the path comes back empty, which callers check with isEmpty before using
    // it.
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

void TestPictureMode::modeMenuSetsModeAndSimilarity()
{
    auto window = NewWindow();
    QWidget* similarity = RibbonWidget(*window, Cmd_Similarity);
    QVERIFY(similarity);
    // Mode 2 is what Cmd_ComAll sets, as the end of this test checks. localize() runs before the
    // checks on the similarity control's state and tooltip.
    window->Config().CompareMode = 2;
    window->localize();
    // Only the picture mode uses it, and says so.
    QVERIFY(!similarity->isEnabled());
    QVERIFY(similarity->toolTip().contains("Only used when comparing similar pictures."));

    QAction* pictures = RibbonItem(*window, Cmd_ComSimilar);
    QVERIFY(pictures);
    QCOMPARE(pictures->text(), QString("Similar pictures"));
    pictures->trigger();
    QCOMPARE(window->Config().CompareMode, 5);
    // The compare-mode items behave as one choice: checking Similar pictures unchecks Cmd_ComAll.
    QVERIFY(pictures->isChecked());
    QVERIFY(!RibbonItem(*window, Cmd_ComAll)->isChecked());
    QVERIFY(similarity->isEnabled());
    auto* button = qobject_cast<QAbstractButton*>(similarity);
    // Without a stored similarity, the button and the status line both show Normal.
    QVERIFY(button->text().contains("Normal"));
    QVERIFY(RibbonItem(*window, Item_Similarity_Normal)->isChecked());
    QVERIFY(window->SelectionStatusText().contains("Compare mode: Similar pictures, similarity: "
                                                   "Normal"));

    RibbonItem(*window, Item_Similarity_Strict)->trigger();
    QCOMPARE(window->Config().Similarity, kSimilarityStrict);
    QVERIFY(button->text().contains("Strict"));
    // The similarity levels are exclusive as well: Strict unchecks Normal.
    QVERIFY(!RibbonItem(*window, Item_Similarity_Normal)->isChecked());
    RibbonItem(*window, Item_Similarity_Loose)->trigger();
    QCOMPARE(window->Config().Similarity, kSimilarityLoose);
    QVERIFY(window->SelectionStatusText().endsWith("similarity: Loose"));

    // The scan takes the setting along.
    window->PickedFolders = {fTree->Path("empty")};
    window->btnFolderClick();
    window->btnScanClick();
    QTRY_VERIFY(!window->StatusText().isEmpty());
    QVERIFY(window->SearchHolper()->WaitForIdle(5000));
    // The scan's own similarity equals the Loose level chosen just before, so the value is taken
    // from the config when the scan starts.
    QCOMPARE(window->SearchHolper()->Similarity(), kSimilarityLoose);

    RibbonItem(*window, Cmd_ComAll)->trigger();
    QCOMPARE(window->Config().CompareMode, 2);
    QVERIFY(!similarity->isEnabled());
    // The similarity stays for the next picture search.
    QCOMPARE(window->Config().Similarity, kSimilarityLoose);
}

void TestPictureMode::similaritySetByHandShowsAsCustom()
{
    // Written before the window is built, because the window reads this file as it is constructed.
    // Similarity 7 matches none of the three levels.
    fTree->Write("config/Twinscout/Config.ini", "[AdvSettings]\nCompareMode=5\nSimilarity=7\n");
    auto window = NewWindow();
    QCOMPARE(window->Config().Similarity, 7);
    auto* button = qobject_cast<QAbstractButton*>(RibbonWidget(*window, Cmd_Similarity));
    QVERIFY(button->text().contains("Custom (7)"));
    QVERIFY(window->SelectionStatusText().endsWith("similarity: Custom (7)"));
    // A custom value checks none of the level items, so the menu never claims a level that is not
    // in force.
    for (const unsigned id :
         {Item_Similarity_Strict, Item_Similarity_Normal, Item_Similarity_Loose})
        QVERIFY(!RibbonItem(*window, id)->isChecked());
}

void TestPictureMode::rowsShowPixelSizesAndSortByThem()
{
    TFileRecordStore store;
    auto window = NewWindow();
    ShowPictures(*window, store,
                 {{{"/p/big.jpg", 4000, 3000, 3'500'000, 0xF0F0, 1},
                   {"/p/half.jpg", 2000, 1500, 900'000, 0xF0F1, 2}},
                  {{"/p/small.png", 640, 480, 5'000'000, 0x1, 1},
                   {"/p/small.webp", 640, 480, 80'000, 0x3, 2}}});
    TResultModel* model = window->Model();
    QCOMPARE(model->rowCount(), 4);
    const QModelIndex size = model->index(0, TResultModel::ColSize);
    // The text ends with the pixel size, here 4000 × 3000, with the byte size and a middle dot
    // before it.
    QVERIFY2(size.data().toString().endsWith(QString::fromUtf8("4000 × 3000")),
             qPrintable(size.data().toString()));
    QVERIFY(size.data().toString().startsWith(QString(FormatSize(3'500'000) + " \u00b7 ")));
    QVERIFY(model->index(3, TResultModel::ColSize)
                .data()
                .toString()
                .endsWith(QString::fromUtf8("640 × 480")));
    // The fingerprint is zero-padded to 16 lower-case hex digits: 0xF0F0 becomes 000000000000f0f0.
    QCOMPARE(size.data(Qt::ToolTipRole).toString(), QString("Fingerprint: 000000000000f0f0"));
    QVERIFY(window->SelectionStatusText().endsWith(
        "Compare mode: Similar pictures, similarity: Normal"));

    // The size column sorts by pixels here: the small pictures' larger file does not count.
    model->HeaderClicked(TResultModel::ColSize);
    // Ascending by pixels, the second group (640 × 480 = 307,200 pixels) goes first, ahead of 4000
    // × 3000 = 12,000,000. This holds although small.png's 5,000,000 bytes exceed big.jpg's
    // 3,500,000.
    QCOMPARE(model->GroupSort(), (TGroupSort{TGroupKey::Pixels, false}));
    QCOMPARE(model->Row(0)->FileData->BaseName(), QString("small.png"));
    // The second click reverses the order, bringing the 4000 × 3000 group back to the top.
    model->HeaderClicked(TResultModel::ColSize);
    QCOMPARE(model->Row(0)->FileData->BaseName(), QString("big.jpg"));
    QCOMPARE(ColumnOfGroupKey(TGroupKey::Pixels), int(TResultModel::ColSize));
}

void TestPictureMode::keepOneKeepsTheBestPicture()
{
    TFileRecordStore store;
    auto window = NewWindow();
    // Newest created would keep the last of each group.
    window->Config().keep = 1;
    ShowPictures(*window, store,
                 {{{"/p/a.jpg", 2000, 1500, 900'000, 1, 1},
                   {"/p/b.jpg", 4000, 3000, 3'000'000, 2, 2},
                   {"/p/c.jpg", 1000, 750, 400'000, 3, 3}},
                  {{"/p/d.jpg", 800, 600, 100'000, 4, 1}, {"/p/e.jpg", 800, 600, 200'000, 5, 2}},
                  {{"/p/f.jpg", 800, 600, 100'000, 4, 5}, {"/p/g.jpg", 800, 600, 100'000, 5, 2}}});
    // Traced: the first group keeps b, whose 12,000,000 pixels beat 3,000,000 and 750,000. The
    // second group's pixels tie, so e, with 200,000 bytes, wins. The third group ties on pixels
    // and bytes, and g, two hours after the base, is kept over f at five hours. That gives
    // "x_xx_x_".
    window->KeepOne();
    QCOMPARE(Ticks(*window), QString("x_xx_x_"));
    // A click on a rule also keeps the best picture, and the tooltip says so.
    RibbonItem(*window, Cmd_Oldest_Modified)->trigger();
    // After switching the rule to oldest modified, the ticks stay the same, because picture groups
    // are still settled by the best picture.
    QCOMPARE(Ticks(*window), QString("x_xx_x_"));
    QVERIFY(RibbonWidget(*window, Cmd_AutoSelect)->toolTip().contains("keeps its best picture"));
}

void TestPictureMode::compareView_data()
{
    QTest::addColumn<QSize>("left");
    QTest::addColumn<QSize>("right");
    QTest::addColumn<int>("shade");
    QTest::addColumn<QString>("difference");
    // The fingerprints used below, 0b0110 and 0b0101, differ in two bits (XOR 0b0011), so every
    // row expects a distance of 2. The rows differ only in size and pixels.
    QTest::newRow("resized") << QSize(80, 60) << QSize(40, 30) << 0
                             << "Fingerprint distance: 2 of 64 bits \u00b7 The pixels differ";
    // Same size, but blue is shifted by 9 in the second picture, so only the pixel comparison
    // fails.
    QTest::newRow("recoloured") << QSize(64, 48) << QSize(64, 48) << 9
                                << "Fingerprint distance: 2 of 64 bits \u00b7 Same pixel size "
                                   "\u00b7 The pixels differ";
    QTest::newRow("same pixels") << QSize(64, 48) << QSize(64, 48) << 0
                                 << "Fingerprint distance: 2 of 64 bits \u00b7 Same pixel size "
                                    "\u00b7 Same pixels";
}

void TestPictureMode::compareView()
{
    QFETCH(QSize, left);
    QFETCH(QSize, right);
    QFETCH(int, shade);
    QFETCH(QString, difference);
    const QString first = WritePicture("first.png", left.width(), left.height());
    const QString second = WritePicture("second.png", right.width(), right.height(), shade);
    // An empty path means WritePicture could not save the image.
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    TFileRecordStore store;
    auto window = NewWindow();
    ShowPictures(*window, store,
                 {{{first, quint32(left.width()), quint32(left.height()), 20'000, 0b0110, 1},
                   {second, quint32(right.width()), quint32(right.height()), 9'000, 0b0101, 2}}});
    // Both rows belong to the one group, which is the only selection the compare command accepts.
    SelectRows(*window, {0, 1});
    QWidget* command = RibbonWidget(*window, Cmd_ComparePictures);
    QVERIFY(command->isEnabled());
    QAction* entry = CompareEntry(*window);
    QVERIFY(entry && entry->isVisible() && entry->isEnabled());
    entry->trigger();

    // A QPointer turns null when the view is deleted, which lets the Escape check below see that
    // the view was destroyed and not only hidden.
    QPointer<TPictureCompare> view = window->findChild<TPictureCompare*>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    // The side texts and images are read only after Decoded turns true. QTRY_VERIFY keeps the
    // event loop running until it does.
    QTRY_VERIFY(view->Decoded());
    const auto sizeText = [](const QSize& size) {
        return QString("Pixel size: %1 \u00d7 %2").arg(size.width()).arg(size.height());
    };
    QVERIFY2(view->SideText(0).contains(sizeText(left)), qPrintable(view->SideText(0)));
    QVERIFY(view->SideText(1).contains(sizeText(right)));
    QVERIFY(view->SideText(0).startsWith(first));
    QVERIFY(view->SideText(0).contains("Format: PNG"));
    QVERIFY(view->SideText(1).contains(QString("File size: " + FormatSize(9000))));
    QCOMPARE(view->DifferenceText(), difference);
    // Both sides hold a decoded image, so neither file failed to load.
    QVERIFY(!view->Shown(0).isNull());
    QVERIFY(!view->Shown(1).isNull());
    // The larger file is in bold.
    QVERIFY(view->findChild<QLabel*>("facts0")->text().contains(
        QString("<b>" + FormatSize(20000) + "</b>")));

    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view);
}

void TestPictureMode::compareNeedsTwoOfOneGroup()
{
    TFileRecordStore store;
    auto window = NewWindow();
    ShowPictures(*window, store,
                 {{{"/p/a.jpg", 20, 10, 1, 1, 1}, {"/p/b.jpg", 20, 10, 1, 1, 1}},
                  {{"/p/c.jpg", 20, 10, 1, 1, 1},
                   {"/p/d.jpg", 20, 10, 1, 1, 1},
                   {"/p/e.jpg", 20, 10, 1, 1, 1}}});
    QWidget* command = RibbonWidget(*window, Cmd_ComparePictures);
    SelectRows(*window, {1, 2});
    // Rows 1 and 2 lie in different groups (rows 0–1 and 2–4), so no pair is chosen and the
    // command is disabled.
    QCOMPARE(window->ComparedRows(), qMakePair(-1, -1));
    QVERIFY(!command->isEnabled());
    QVERIFY(command->toolTip().contains("Select two rows of the same group"));
    // Called directly, past the disabled command, it opens no view and shows exactly one message.
    window->ComparePictures();
    QVERIFY(!window->findChild<TPictureCompare*>());
    QCOMPARE(window->Shown.size(), 1);

    SelectRows(*window, {2, 4});
    // Two rows of the second group pair up as they are.
    QCOMPARE(window->ComparedRows(), qMakePair(2, 4));
    QVERIFY(command->isEnabled());
    // One row: with the copy its group keeps.
    window->Model()->SetRowsChecked({2, 3}, true);
    SelectRows(*window, {3});
    // Rows 2 and 3 are ticked, which leaves row 4 as the second group's only unticked row, so the
    // single selected row 3 pairs with it.
    QCOMPARE(window->ComparedRows(), qMakePair(3, 4));
    SelectRows(*window, {0, 1, 2});
    // Three selected rows give no pair, even with two of them in the same group.
    QCOMPARE(window->ComparedRows(), qMakePair(-1, -1));
}

void TestPictureMode::removalSaysTheseAreNotCopies()
{
    const QString first = WritePicture("keep.png", 40, 30);
    const QString second = WritePicture("go.png", 20, 15);
    TFileRecordStore store;
    auto window = NewWindow();
    ShowPictures(*window, store, {{{first, 40, 30, 2000, 1, 1}, {second, 20, 15, 900, 1, 1}}});
    // Ticks the 20 × 15 copy while the larger one stays unticked.
    window->Model()->SetRowsChecked({1}, true);
    auto* link = window->findChild<QPushButton*>("btnLink");
    QVERIFY(window->findChild<QPushButton*>("btnDel")->isEnabled());
    QVERIFY(!link->isEnabled());
    // Linking is disabled for similar pictures, and its tooltip gives the reason.
    QVERIFY(link->toolTip().contains("not byte copies"));

    // Answers is empty, so the one question is answered with kNo and nothing is deleted.
    window->btnDelClick();
    QCOMPARE(window->Shown.size(), 1);
    const QString question = window->Shown.first();
    QVERIFY2(question.startsWith("Compare mode: Similar pictures. These files are similar "
                                 "pictures, not byte copies"),
             qPrintable(question));
    QVERIFY(question.contains("the byte comparison before deleting does not apply"));
    QVERIFY(question.endsWith("Are you sure you want to delete them?"));
    // Answered No: nothing went.
    QVERIFY(QFile::exists(second));
    QCOMPARE(window->Model()->rowCount(), 2);
}

QTEST_MAIN(TestPictureMode)
#include "tst_picturemode.moc"
