/*
 * Tests the main window's ribbon. Each command is looked up in the command table by id, found in
 * the ribbon as a menu entry or a control by its name text, and used as a click would use it.
 * TRibbonWindow replaces dialogs, link opening, export and printing with counters and lists, so a
 * test can tell which operation ran. initTestCase points HOME and the XDG folders at a temporary
 * folder for the whole run. init gives each test a fresh fixture tree and English tables, and the
 * windows read their config from that tree. Scan fills it with three duplicate pairs and waits
 * until the search is idle.
 */
#include "app/FrmTSCMain.h"
#include "config/LanguageTables.h"
#include "FixtureTree.h"
#include "review/ResultModel.h"
#include "ribbon/ActionDispatcher.h"
#include "ribbon/CommandTable.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonSpinner.h"
#include "ribbon/RibbonText.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace RibbonIds;

namespace {

// The window with its dialogs, browser and folder picker answered by the test.
class TRibbonWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;

    // Texts of the message dialogs in the order they were raised; the language test reads the last
    // one.
    QStringList Messages;
    QStringList OpenedLinks;
    int AboutShown = 0;
    int RestoreShown = 0;
    int ExclusionsShown = 0;
    QList<int> Exported;
    int Printed = 0;
    QString PickedBackupFolder;
    QStringList PickedFolders;

    // Records the text and answers 1 for every message without showing a dialog.
    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Messages.append(text);
        return 1;
    }

protected:
    // Stands in for the folder dialog. PickedFolders becomes the include path as if it had been
    // chosen, and the pick always counts as accepted.
    bool ShowFolderDialog() override
    {
        Config().includePath = PickedFolders;
        return true;
    }
    // Ignores the folder the picker would start from and answers PickedBackupFolder.
    QString PickBackupFolder(const QString&) override { return PickedBackupFolder; }
    void ShowAboutDialog() override { ++AboutShown; }
    void ShowRestoreDialog() override { ++RestoreShown; }
    void ShowExclusionDialog() override { ++ExclusionsShown; }
    void ExportResults(int kind) override { Exported.append(kind); }
    void PrintResults() override { ++Printed; }
    bool OpenLink(const QString& address) override
    {
        OpenedLinks.append(address);
        return true;
    }
};

// The id must be one of the command table's, since the lookup result is dereferenced.
const TRibbonCommand& Command(unsigned id)
{
    return *FindRibbonCommand(id);
}

// Null when the command has no menu entry under its name text; the helpers below then fall back to
// the ribbon control of that name.
QAction* Entry(TFrmTSCMain& window, unsigned id)
{
    return window.Ribbon()->MenuItem(Command(id).NameText());
}

QWidget* Control(TFrmTSCMain& window, unsigned id)
{
    return window.Ribbon()->Control(Command(id).NameText());
}

// Uses a command as a click would: a menu entry is triggered, a button clicked.
void Use(TFrmTSCMain& window, unsigned id)
{
    // A menu entry is tried before a control. A command that is neither records a failure with
    // QFAIL, which returns from this helper only.
    if (QAction* action = Entry(window, id))
        action->trigger();
    else if (auto* button = qobject_cast<QAbstractButton*>(Control(window, id)))
        button->click();
    else
        QFAIL(Command(id).Name);
}

bool Checked(TFrmTSCMain& window, unsigned id)
{
    if (QAction* action = Entry(window, id))
        return action->isChecked();
    // A control that is not a button reads as unchecked.
    auto* button = qobject_cast<QAbstractButton*>(Control(window, id));
    return button && button->isChecked();
}

bool Enabled(TFrmTSCMain& window, unsigned id)
{
    if (QAction* action = Entry(window, id))
        return action->isEnabled();
    return Control(window, id)->isEnabled();
}

QString Tooltip(TFrmTSCMain& window, unsigned id)
{
    if (QAction* action = Entry(window, id))
        return action->toolTip();
    return Control(window, id)->toolTip();
}

QString Label(TFrmTSCMain& window, unsigned id)
{
    if (QAction* action = Entry(window, id))
        return action->text();
    // A tab has neither entry nor button, so its label comes from its page text. Page and button
    // texts pass through RibbonSpokenText, while an entry's text is returned as it stands.
    if (Command(id).Control == rcTab)
        return RibbonSpokenText(window.Ribbon()->PageText(Command(id).NameText()));
    return RibbonSpokenText(qobject_cast<QAbstractButton*>(Control(window, id))->text());
}

TRibbonSpinner* Spinner(TFrmTSCMain& window, unsigned id)
{
    return qobject_cast<TRibbonSpinner*>(Control(window, id));
}

QComboBox* Combo(TFrmTSCMain& window, unsigned id)
{
    return qobject_cast<TRibbonComboBox*>(Control(window, id))->ComboBox();
}

// Reads a config value by the name used in the data rows; any name not listed reads keep.
int Setting(TAppConfig& config, const QString& name)
{
    if (name == "CompareMode")
        return config.CompareMode;
    if (name == "FontSize")
        return config.FontSize;
    if (name == "AutoUpdate")
        return config.AutoUpdate;
    return config.keep;
}

} // namespace

class TestMainRibbon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void exclusiveGroupsKeepOneChecked_data();
    void exclusiveGroupsKeepOneChecked();
    void compareMenuExplainsEveryMode();
    void sizeControlsShowAndStoreBounds_data();
    void sizeControlsShowAndStoreBounds();
    void oldestCreatedStoresRuleAndTicksAtOnce();
    void secondColourPaintsOddGroupsOnly();
    void languageGallerySwitchesEveryLabel();
    void dispatcherReachesEachOperation();
    void laterOperationsSayWhyTheyAreOff();
    void settingsSurviveANewWindow();

private:
    std::unique_ptr<TRibbonWindow> NewWindow();
    void Scan(TRibbonWindow& window);
    TConfigEnvironment Environment() const;

    // Rebuilt by init for every test, so each window starts from empty exe and config folders.
    std::unique_ptr<TFixtureTree> fTree;
    QTemporaryDir fHome;
};

void TestMainRibbon::initTestCase()
{
    QVERIFY(fHome.isValid());
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + QStringLiteral("/data")).toUtf8());
}

void TestMainRibbon::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fTree->MakeFolder("exe");
    fTree->MakeFolder("config");
    // Selected before each test, so labels start in English even after the language test switches
    // away.
    LanguageTables().SelectLanguageFile(QStringLiteral("English"));
}

TConfigEnvironment TestMainRibbon::Environment() const
{
    return TestEnvironment(fTree->Path("exe") + "/", fTree->Path("config") + "/");
}

std::unique_ptr<TRibbonWindow> TestMainRibbon::NewWindow()
{
    auto window = std::make_unique<TRibbonWindow>(Environment());
    window->show();
    return window;
}

void TestMainRibbon::Scan(TRibbonWindow& window)
{
    // Three groups of two, the files of a group alike in name, size and content.
    for (int group = 0; group < 3; ++group) {
        // f0.bin has 1000 bytes, f1.bin 1001 and f2.bin 1002, each written alike under a and b,
        // which is why six rows are expected.
        for (const char* folder : {"a", "b"})
            fTree->Write(QString("data/%1/f%2.bin").arg(folder).arg(group),
                         PatternBytes(1000 + group, group));
    }
    window.PickedFolders = {fTree->Path("data")};
    // btnFolderClick reaches the overridden folder dialog, which sets the include path. Non-empty
    // status text shows the scan began, and WaitForIdle allows five seconds for it to finish
    // before the rows are counted.
    window.btnFolderClick();
    window.btnScanClick();
    QTRY_VERIFY(!window.StatusText().isEmpty());
    QVERIFY(window.SearchHolper()->WaitForIdle(5000));
    QCOMPARE(window.Rows().RowCount(), size_t(6));
}

void TestMainRibbon::exclusiveGroupsKeepOneChecked_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<unsigned>("clicked");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<unsigned>>("group");
    QTest::addColumn<unsigned>("checked");

    // The stored value is not the position in the list. Size only stores 4 and empty files 3;
    // among the rules, newest created stores 1 and oldest modified 5.
    const QList<unsigned> modes{Cmd_ComSize,     Cmd_ComFast,  Cmd_ComAll,
                                Cmd_ComSizeOnly, Cmd_ComEmpty, Cmd_ComSimilar};
    const QList<unsigned> fonts{Item_font_Default, item_font_large, item_font_elarge};
    const QList<unsigned> updates{Item_Update_Daily, Item_Update_Weekly, Item_Update_Monthly,
                                  Item_Update_Never};
    const QList<unsigned> rules{Cmd_Newest_Create, Cmd_Oldest_Create, Cmd_Newest_Modified,
                                Cmd_Oldest_Modified};
    // The defaults are the first mode, the first font, daily updates and the newest created.
    QTest::newRow("mode on") << "CompareMode" << unsigned(Cmd_ComAll) << 2 << modes
                             << unsigned(Cmd_ComAll);
    // Clicking the entry already checked leaves it checked and keeps the default stored, so the
    // group does not end up with nothing checked.
    QTest::newRow("checked mode off")
        << "CompareMode" << unsigned(Cmd_ComSize) << 0 << modes << unsigned(Cmd_ComSize);
    QTest::newRow("size only on") << "CompareMode" << unsigned(Cmd_ComSizeOnly) << 4 << modes
                                  << unsigned(Cmd_ComSizeOnly);
    QTest::newRow("empty files on")
        << "CompareMode" << unsigned(Cmd_ComEmpty) << 3 << modes << unsigned(Cmd_ComEmpty);
    QTest::newRow("similar pictures on")
        << "CompareMode" << unsigned(Cmd_ComSimilar) << 5 << modes << unsigned(Cmd_ComSimilar);
    QTest::newRow("font on") << "FontSize" << unsigned(item_font_elarge) << 2 << fonts
                             << unsigned(item_font_elarge);
    QTest::newRow("checked font off")
        << "FontSize" << unsigned(Item_font_Default) << 0 << fonts << unsigned(Item_font_Default);
    QTest::newRow("update on") << "AutoUpdate" << unsigned(Item_Update_Never) << 3 << updates
                               << unsigned(Item_Update_Never);
    QTest::newRow("checked update off") << "AutoUpdate" << unsigned(Item_Update_Daily) << 0
                                        << updates << unsigned(Item_Update_Daily);
    QTest::newRow("rule on") << "keep" << unsigned(Cmd_Oldest_Modified) << 5 << rules
                             << unsigned(Cmd_Oldest_Modified);
    QTest::newRow("checked rule off")
        << "keep" << unsigned(Cmd_Newest_Create) << 1 << rules << unsigned(Cmd_Newest_Create);
}

void TestMainRibbon::exclusiveGroupsKeepOneChecked()
{
    QFETCH(QString, setting);
    QFETCH(unsigned, clicked);
    QFETCH(int, stored);
    QFETCH(QList<unsigned>, group);
    QFETCH(unsigned, checked);
    auto window = NewWindow();
    Use(*window, clicked);
    QCOMPARE(Setting(window->Config(), setting), stored);
    for (unsigned id : group)
        QVERIFY2(Checked(*window, id) == (id == checked), Command(id).Name);
    // The compare-mode button names the mode in force without being opened.
    if (setting == "CompareMode")
        QVERIFY(Label(*window, Cmd_CMode).endsWith(Label(*window, checked)));
}

void TestMainRibbon::compareMenuExplainsEveryMode()
{
    auto window = NewWindow();
    QSet<QString> hints;
    // Each mode must be a menu entry whose tooltip contains a text of its own. Six distinct texts
    // in the set show that no two modes share an explanation.
    for (unsigned id :
         {Cmd_ComSize, Cmd_ComFast, Cmd_ComAll, Cmd_ComSizeOnly, Cmd_ComEmpty, Cmd_ComSimilar}) {
        QAction* entry = Entry(*window, id);
        QVERIFY2(entry, Command(id).Name);
        QVERIFY2(Command(id).Tooltip.IsSet(), Command(id).Name);
        QVERIFY2(Tooltip(*window, id).contains(Command(id).Tooltip.Translated()), Command(id).Name);
        QCOMPARE(entry->text(), Command(id).Label.Translated());
        hints.insert(Command(id).Tooltip.Translated());
    }
    QCOMPARE(hints.size(), 6);
}

void TestMainRibbon::sizeControlsShowAndStoreBounds_data()
{
    // Each row writes bound as both MinSize and MaxSize. shown and unit are what both spinners and
    // boxes display; typed and chosenUnit go into the minimum only.
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("chosenUnit");
    QTest::addColumn<qint64>("stored");

    // Each unit step multiplies by 1024, so 5 at index 2 stores 5 × 1024² = 5242880. A typed -1
    // stores -1, meaning no bound, whatever unit is chosen.
    QTest::newRow("none, then 5 MB") << qint64(-1) << -1 << "Byte" << 5 << 2 << qint64(5242880);
    QTest::newRow("10 MB, back to none") << qint64(10485760) << 10 << "MB" << -1 << 3 << qint64(-1);
    // 1536 bytes shows as 1 KB, whole units only.
    QTest::newRow("1536 shows 1 KB") << qint64(1536) << 1 << "KB" << 1 << 1 << qint64(1024);
    QTest::newRow("0, then 500 bytes") << qint64(0) << 0 << "Byte" << 500 << 0 << qint64(500);
}

void TestMainRibbon::sizeControlsShowAndStoreBounds()
{
    QFETCH(qint64, bound);
    QFETCH(int, shown);
    QFETCH(QString, unit);
    QFETCH(int, typed);
    QFETCH(int, chosenUnit);
    QFETCH(qint64, stored);
    // Written before the window is built, because the window reads its bounds while it is created.
    fTree->Write("config/Twinscout/Config.ini",
                 QString("[AdvSettings]\nMinSize=%1\nMaxSize=%1\n").arg(bound).toUtf8());
    auto window = NewWindow();
    QCOMPARE(Spinner(*window, Cmd_LblMin)->Value(), double(shown));
    QCOMPARE(Combo(*window, Cmd_CbbSize)->currentText(), unit);
    QCOMPARE(Spinner(*window, Cmd_LblMax)->Value(), double(shown));
    QCOMPARE(Combo(*window, Cmd_Cbbsize1)->currentText(), unit);

    // Typed into the minimum only: the maximum is stored again from what it shows.
    QLineEdit* field = Spinner(*window, Cmd_LblMin)->SpinBox()->findChild<QLineEdit*>();
    // Selecting first makes the typed digits replace the value; Enter commits it before the unit
    // changes.
    field->selectAll();
    QTest::keyClicks(field, QString::number(typed));
    QTest::keyClick(field, Qt::Key_Enter);
    Combo(*window, Cmd_CbbSize)->setCurrentIndex(chosenUnit);
    QCOMPARE(window->Config().MinSize, stored);
    // Expected maximum is shown × 1024^index from its own box. The 1536 row shows 1 KB at index 1,
    // so MaxSize becomes 1024; a shown -1 stays -1.
    const qint64 shownMax =
        shown < 0 ? -1 : qint64(shown) << (10 * Combo(*window, Cmd_Cbbsize1)->currentIndex());
    QCOMPARE(window->Config().MaxSize, shownMax);
}

void TestMainRibbon::oldestCreatedStoresRuleAndTicksAtOnce()
{
    auto window = NewWindow();
    Scan(*window);
    QCOMPARE(window->Rows().CheckedCount(), 0);
    // Choosing the rule stores keep 2 and ticks one file of each pair at once, without a separate
    // select step.
    Use(*window, Cmd_Oldest_Create);
    QCOMPARE(window->Config().keep, 2);
    QCOMPARE(window->Rows().CheckedCount(), 3);
    QVERIFY(window->SelectionStatusText().startsWith("3 file(s) ticked"));
    Use(*window, Cmd_SelectNone);
    QCOMPARE(window->Rows().CheckedCount(), 0);
    // Auto select ticks the same three again from the stored rule.
    Use(*window, Cmd_AutoSelect);
    QCOMPARE(window->Rows().CheckedCount(), 3);
}

void TestMainRibbon::secondColourPaintsOddGroupsOnly()
{
    auto window = NewWindow();
    Scan(*window);
    auto* second = qobject_cast<TRibbonColourPicker*>(Control(*window, Cmd_GroupColor2));
    const auto background = [&](int row) {
        return window->Model()
            ->index(row, 0)
            .data(Qt::BackgroundRole)
            .value<QBrush>()
            .color()
            .rgb();
    };
    // Read before the swatch is picked, row 0's colour is what rows of even groups must keep.
    const QRgb even = background(0);
    second->SwatchButton(3)->click();
    const QRgb picked = second->Colours().at(3).rgb();
    for (int row = 0; row < 6; ++row) {
        const bool odd = window->Rows().Row(size_t(row))->Group % 2 == 1;
        QCOMPARE(background(row), odd ? picked : even);
    }
    QCOMPARE(ColorFromConfig(window->Config().GroupColor2).rgb(), picked);
}

void TestMainRibbon::languageGallerySwitchesEveryLabel()
{
    auto window = NewWindow();
    auto* gallery = qobject_cast<TRibbonGallery*>(Control(*window, Cmd_language));
    int german = -1;
    int english = -1;
    for (int i = 0; i < gallery->ItemCount(); ++i) {
        if (gallery->ItemText(i) == "Deutsch")
            german = i;
        if (gallery->ItemText(i) == "English")
            english = i;
    }
    QVERIFY(german >= 0 && english >= 0);
    QCOMPARE(gallery->Marked(), english);
    // Read once, because descriptions stay English in every language.
    const QString description = QString::fromUtf8(Command(Cmd_Rbin).DesignDescription);

    const struct
    {
        int Item;
        QString Lang;
    } steps[] = {{german, "German"}, {english, "English"}};
    for (const auto& step : steps) {
        gallery->ItemButton(step.Item)->click();
        QCOMPARE(window->Config().Lang, step.Lang);
        QCOMPARE(gallery->Marked(), step.Item);
        QVERIFY(window->Messages.last().startsWith(Translate("Message", "ChangeLang", "")));
        // Every label and tooltip of the table in the new language; descriptions stay English.
        for (const TRibbonCommand& command : RibbonCommands()) {
            // The two search buttons also name the setting in force.
            if (!command.Label.IsSet() || command.Id == Cmd_CMode || command.Id == Cmd_Similarity ||
                command.Control == rcContextualTabGroup || command.Control == rcGroup ||
                command.Control == rcSpinner || command.Control == rcComboBox)
                continue;
            // Group captions, spinners and combo boxes are skipped because Label reads only menu
            // entries, tabs and buttons.
            QCOMPARE(Label(*window, command.Id), command.Label.Translated());
        }
        QVERIFY(Tooltip(*window, Cmd_Rbin).endsWith(description));
        QCOMPARE(Control(*window, Cmd_SelectNone)->accessibleName(),
                 Translate("Translation", "SelectNone", "Select None"));
    }
    // Back in English, the Home page text keeps its & accelerator, which Label passes through
    // RibbonSpokenText.
    QCOMPARE(window->Ribbon()->PageText("TabHome"), QString("&Home"));
}

void TestMainRibbon::dispatcherReachesEachOperation()
{
    // Only a website host is set, so Help and Home open https addresses built on it while the
    // forum stays off.
    fTree->Write("config/Twinscout/Config.ini", "[Online]\nWebsiteHost=example.test\n");
    auto window = NewWindow();
    QCOMPARE(window->RibbonExecute(Cmd_About), drDone);
    QCOMPARE(window->AboutShown, 1);
    QCOMPARE(window->RibbonExecute(Cmd_Restore), drDone);
    QCOMPARE(window->RestoreShown, 1);
    Use(*window, Cmd_Exclude);
    QCOMPARE(window->ExclusionsShown, 1);
    for (unsigned id : {Cmd_Export_CSV, Cmd_Export_Txt, Cmd_Export_Html, Cmd_Export_Excel})
        Use(*window, id);
    // The exports ask for kinds 0 to 3 in the order CSV, text, HTML, Excel.
    QCOMPARE(window->Exported, QList<int>({0, 1, 2, 3}));
    Use(*window, Cmd_printer);
    QCOMPARE(window->Printed, 1);
    QCOMPARE(window->RibbonExecute(Cmd_Help), drDone);
    QCOMPARE(window->RibbonExecute(Cmd_Home), drDone);
    QCOMPARE(window->OpenedLinks,
             QStringList({"https://example.test/help/twinscout/", "https://example.test/"}));
    // No forum host: the entry is off and says why.
    QVERIFY(!Enabled(*window, Cmd_Forum));
    QVERIFY(Enabled(*window, Cmd_Help));

    window->PickedBackupFolder = fTree->Path("backups");
    Use(*window, cmd_browser);
    QCOMPARE(window->Config().backPath, fTree->Path("backups"));
    // The picked folder is both stored and shown in the backup box.
    QCOMPARE(Combo(*window, Cmd_backupto)->currentText(), fTree->Path("backups"));

    // The deletion modes: backup turns the trash off, the trash turns backup off.
    Use(*window, Cmd_autobackup);
    QVERIFY(window->Config().AutoBackup && !window->Config().RecycleDelete);
    QVERIFY(!Checked(*window, Cmd_Rbin));
    Use(*window, Cmd_Rbin);
    QVERIFY(!window->Config().AutoBackup && window->Config().RecycleDelete);
    QVERIFY(!Checked(*window, Cmd_autobackup));

    QVERIFY(!window->Ribbon()->IsPageVisible("TabMsg"));
    QCOMPARE(window->RibbonExecute(Cmd_Exit), drDone);
    QVERIFY(!window->isVisible());
}

void TestMainRibbon::laterOperationsSayWhyTheyAreOff()
{
    auto window = NewWindow();
    // Without a support site the support center says so.
    QVERIFY(!Enabled(*window, Cmd_support));
    QVERIFY(Tooltip(*window, Cmd_support).contains("No support site is configured"));
    // Even disabled, the command is dispatched and answers drNotAvailableYet instead of drDone.
    QCOMPARE(window->RibbonExecute(Cmd_support), drNotAvailableYet);
    // The update schedule and the news work: open to use.
    QVERIFY(Enabled(*window, Cmd_update));
    QVERIFY(Enabled(*window, Cmd_News));
}

void TestMainRibbon::settingsSurviveANewWindow()
{
    auto window = NewWindow();
    Use(*window, Cmd_ComFast);
    Use(*window, item_font_large);
    Use(*window, Cmd_Newest_Modified);
    Use(*window, Cmd_autobackup);
    Spinner(*window, Cmd_LblMax)->SetValue(3);
    Combo(*window, Cmd_Cbbsize1)->setCurrentIndex(3);
    qobject_cast<TRibbonColourPicker*>(Control(*window, Cmd_GroupColor1))->SwatchButton(2)->click();
    const int colour = window->Config().GroupColor1;
    // Destroying the first window before building the second makes the second read these settings
    // back from the config folder.
    window.reset();

    window = NewWindow();
    // A maximum of 3 at unit index 3 is 3 × 1024³ = 3221225472 bytes.
    QCOMPARE(window->Config().MaxSize, qint64(3) << 30);
    for (unsigned id : {Cmd_ComFast, item_font_large, Cmd_Newest_Modified, Cmd_autobackup})
        QVERIFY2(Checked(*window, id), Command(id).Name);
    // The trash stays off because autobackup, chosen last, excludes it.
    QVERIFY(!Checked(*window, Cmd_Rbin));
    QCOMPARE(Spinner(*window, Cmd_LblMax)->Value(), 3.0);
    QCOMPARE(Combo(*window, Cmd_Cbbsize1)->currentText(), QString("GB"));
    QCOMPARE(qobject_cast<TRibbonColourPicker*>(Control(*window, Cmd_GroupColor1))->Colour(),
             ColorFromConfig(colour));
    // The next scan takes the mode at once.
    Scan(*window);
    // The status ends with the fast mode's label, so the scan used the mode read back from the
    // config.
    QVERIFY(window->SelectionStatusText().endsWith(Label(*window, Cmd_ComFast)));
}

QTEST_MAIN(TestMainRibbon)
#include "tst_mainribbon.moc"
