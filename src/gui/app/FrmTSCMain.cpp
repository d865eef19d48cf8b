/*
 * The main window. It builds the path bar, the file and folder result tabs, the status bar, the
 * timers and a message relay for progress and news, then loads the settings and the log. The order
 * matters: BuildLayout creates the widgets and the model that FormCreate configures, and teardown
 * ends removal and search work before the rows and model go. The flags fScanRunning and
 * fRemovalRunning, which the progress handlers maintain, decide whether Delete, Replace with links
 * and the row menu's Delete entry can be used. Ticked rows feed the selection status, and the row
 * menu hands the selected row to the shell actions.
 */
#include "FrmTSCMain.h"

#include "app/MessageRelay.h"
#include "app/OperationLog.h"
#include "app/ScanSettings.h"
#include "app/StatusLabel.h"
#include "app/ToolIcons.h"
#include "config/AppPaths.h"
#include "config/FormTexts.h"
#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/PublicFuns.h"
#include "config/ShellActions.h"
#include "config/TextFormat.h"
#include "dialogs/FrmSelPath.h"
#include "online/UpdateSchedule.h"
#include "platform/RegFun.h"
#include "preview/FramePreview.h"
#include "removal/FrmWaitting.h"
#include "removal/RemovalProgress.h"
#include "review/FolderView.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/SelectionRules.h"
#include "ribbon/SimilarityChoice.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

TFrmTSCMain::TFrmTSCMain(const TConfigEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTSCMain"));
    setWindowTitle(QStringLiteral("Twinscout"));
    setAcceptDrops(true);
    // FormCreate sets fonts, colours and icons on widgets and on the model that BuildLayout
    // creates, so BuildLayout must run first.
    BuildLayout();
    FormCreate(environment);
    BuildRibbon();
    RestoreWindowSettings();
}

TFrmTSCMain::~TFrmTSCMain()
{
    // Floating, the pane is a window of its own that would outlive this one.
    delete FramePreview;
    FramePreview = nullptr;
    // Its worker reads the search result.
    StopResultSearch();
    // Waits for any removal and search to end, then saves the settings and closes the log.
    FormDestroy();
    // The list must let go of the rows before they and the search result go.
    lvfile->setModel(nullptr);
    delete fModel;
    fModel = nullptr;
}

void TFrmTSCMain::BuildLayout()
{
    // Sized before centring, so that the centre is worked out from the final size.
    FitToScreen();
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnl1 = new QWidget(central);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    // A height of 48 with margins of 8 on each side leaves 32 for the buttons and the path field.
    pnl1->setFixedHeight(48);
    auto* bar = new QHBoxLayout(pnl1);
    bar->setContentsMargins(8, 8, 8, 8);
    edPath = new QLineEdit(pnl1);
    edPath->setObjectName(QStringLiteral("edPath"));
    // Typed or pasted folders, ";" between them, are taken on Enter, which also scans, and when
    // the field is left.
    // Dropped folders go to the window, which chooses them.
    edPath->setAcceptDrops(false);
    btnFolder = new QPushButton(pnl1);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    btnScan = new QPushButton(QStringLiteral("Scan"), pnl1);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    btnDel = new QPushButton(QStringLiteral("Delete"), pnl1);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    // Stays disabled until UpdateDeleteButton finds ticked rows.
    btnDel->setEnabled(false);
    bar->addWidget(edPath, 1);
    bar->addWidget(btnFolder);
    bar->addWidget(btnScan);
    bar->addWidget(btnDel);
    // btnLink must exist here and before FormCreate sets its icon size along with the other
    // buttons.
    BuildLinkButton();
    bar->addWidget(btnLink);
    column->addWidget(pnl1);
    BuildResultSearch(column);

    spl1 = new QSplitter(Qt::Horizontal, central);
    spl1->setObjectName(QStringLiteral("spl1"));
    // The files, and the folders that hold the same.
    tabResult = new QTabWidget(spl1);
    tabResult->setObjectName(QStringLiteral("tabResult"));
    tabResult->setDocumentMode(true);
    lvfile = new TResultListView(tabResult);
    // The model reads fRows, which the window owns. The destructor detaches the model from the
    // list and deletes it.
    fModel = new TResultModel(fRows, this);
    lvfile->setModel(fModel);
    lvfolders = new TFolderView(tabResult);
    tabResult->addTab(lvfile, QString());
    tabResult->addTab(lvfolders, QString());
    connect(lvfolders, &TFolderView::FolderTicked, this, &TFrmTSCMain::FolderTicked);
    pnl3 = new QWidget(spl1);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl3->hide();
    // Only the result tabs take extra width, and the second pane cannot be dragged shut.
    spl1->setStretchFactor(0, 1);
    spl1->setCollapsible(1, false);
    column->addWidget(spl1, 1);
    setCentralWidget(central);

    // A long status text takes a second line rather than widening the window past a small
    // screen; cut short, it would lose the note that a scan was stopped.
    stat1 = new TStatusLabel(this);
    stat1->setObjectName(QStringLiteral("stat1"));
    statusBar()->addWidget(stat1, 3);
    btnExactMatch = new QPushButton(this);
    btnExactMatch->setObjectName(QStringLiteral("btnExactMatch"));
    btnExactMatch->hide();
    statusBar()->addWidget(btnExactMatch);
    connect(btnExactMatch, &QPushButton::clicked, this, &TFrmTSCMain::ScanAgainExactly);
    btnResume = new QPushButton(this);
    btnResume->setObjectName(QStringLiteral("btnResume"));
    btnResume->hide();
    statusBar()->addWidget(btnResume);
    connect(btnResume, &QPushButton::clicked, this, &TFrmTSCMain::ResumeScan);
    // The ticks and the compare mode share the bar; both wrap rather than push the other out.
    stat2 = new TStatusLabel(this);
    stat2->setObjectName(QStringLiteral("stat2"));
    stat2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(stat2, 2);
    for (QLabel* label : {static_cast<QLabel*>(stat1), static_cast<QLabel*>(stat2)})
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());

    tmrInfo = new QTimer(this);
    // While tmrInfo runs, the list shows no empty hint (see SetEmptyHint below).
    tmrInfo->setInterval(100);
    tmr1 = new QTimer(this);
    // tmr1Timer stops this timer on its first tick, so it fires only once per start.
    tmr1->setInterval(10);
    pmPop = new QMenu(this);
    // The first handler answers only search progress. The second handles preview close, the news
    // result and removal progress; only removal progress returns a value other than 0.
    fRelay = new TMessageRelay(
        [this](const TWindowMessage& message) -> qintptr {
            if (message.Msg == WM_SEARCHPROGRESS)
                SearchProgress(message);
            return 0;
        },
        [this](const TWindowMessage& message) -> qintptr {
            if (message.Msg == WM_PREVIEWCLOSE)
                PreviewClosed();
            if (message.Msg == kMsgNewsChecked)
                NewsChecked(*reinterpret_cast<const TGetNews*>(message.WParam));
            return message.Msg == WM_REMOVAL_PROGRESS ? RemovalProgress(message) : 0;
        },
        this);
    CreatePreviewPane();

    connect(btnFolder, &QPushButton::clicked, this, &TFrmTSCMain::btnFolderClick);
    connect(btnScan, &QPushButton::clicked, this, &TFrmTSCMain::btnScanClick);
    connect(btnDel, &QPushButton::clicked, this, &TFrmTSCMain::btnDelClick);
    // Enter starts a scan only when the typed folders were taken.
    connect(edPath, &QLineEdit::returnPressed, this, [this] {
        if (TakeTypedFolders())
            btnScanClick();
    });
    connect(edPath, &QLineEdit::editingFinished, this, &TFrmTSCMain::TakeTypedFolders);
    connect(tmrInfo, &QTimer::timeout, this, &TFrmTSCMain::tmrInfoTimer);
    connect(tmr1, &QTimer::timeout, this, &TFrmTSCMain::tmr1Timer);
    connect(fModel, &TResultModel::CheckedCountChanged, this, &TFrmTSCMain::UpdateDeleteButton);
    connect(lvfile, &TResultListView::DeleteRequested, this, &TFrmTSCMain::btnDelClick);
    connect(lvfile->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmTSCMain::UpdatePictureCommands);
    connect(lvfile, &TResultListView::RowMenuRequested, this,
            [this](const QPoint& where) { pmPop->popup(where); });
    // The "no duplicates" hint shows only when FTickt is non-zero and tmrInfo is idle. FormCreate
    // sets FTickt to 0, so an untouched list shows none.
    lvfile->SetEmptyHint([this] { return FTickt != 0 && !tmrInfo->isActive(); },
                         [this] { return Text("nofiles", "No duplicate files found"); });
}

void TFrmTSCMain::FormCreate(const TConfigEnvironment& environment)
{
    apppath = ExecutableFolder();
    LoadAppConfig(fConfig, environment);
    FTickt = 0;
    // True only when the stored value is exactly 1; a missing value reads as -1. When true, the
    // news check in tmr1Timer is skipped.
    fIsJP = ReadRegInteger(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Pellworks\\Twinscout"),
                           QStringLiteral("IsJP"), -1) == 1;
    // Without a language source, the list stays empty.
    if (environment.Languages)
        fLanguageList = environment.Languages->ListLanguages();
    fLog = std::make_unique<TOperationLog>(fConfig.LogPath);
    // FormDestroy closes it and reports a failed close.
    fLog->OpenLog();
    fSearchHolper = std::make_unique<TSearchHolper>();
    ShowChosenFolders();
    lvfile->ApplyFontStep(fConfig.FontSize, font());
    fModel->SetGroupColors(fConfig.GroupColor1, fConfig.GroupColor2);

    // Falls back to 96 dpi when the window has no screen yet.
    const int icon = IconSizeForDpi(screen() ? screen()->logicalDotsPerInch() : 96);
    for (QPushButton* button : {btnFolder, btnScan, btnDel, btnLink})
        button->setIconSize(QSize(icon, icon));
    btnFolder->setIcon(FolderIcon());
    btnScan->setIcon(ScanIcon());
    btnDel->setIcon(DeleteIcon());
    UpdateSelectionStatus();
    ShowPreview(fConfig.preview);
}

void TFrmTSCMain::FormDestroy()
{
    // A removal still running writes into the rows and the log: it ends first.
    if (fRemovalRunning) {
        // FCanceled asks the removal to stop. Events keep being processed, without spinning, until
        // something clears fRemovalRunning.
        FCanceled = true;
        QEventLoop wait;
        while (fRemovalRunning)
            wait.processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (fSearchHolper) {
        fSearchHolper->Stop();
        // -1 waits without a time limit.
        fSearchHolper->WaitForIdle(-1);
    }
    KeepWindowSettings();
    // Nothing is lost quietly: the user learns that this run's settings or log lines are gone.
    if (!SaveAppConfig(fConfig))
        ShowMessageDlg(mtError,
                       FormatText(Text("ConfigNotSaved", "The settings could not be saved to %s."),
                                  {fConfig.ConfigFile}),
                       Buttons({mbOK}));
    if (fLog && !fLog->CloseLog())
        ShowMessageDlg(
            mtError,
            FormatText(Text("LogNotWritten", "The deletion log could not be written to %s."),
                       {fConfig.LogPath}),
            Buttons({mbOK}));
}

void TFrmTSCMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for instance when un-minimised; only a show
    // requested by the program runs the rest.
    if (event->spontaneous())
        return;
    // The window learns its screen for sure only now; it may also move to another one later.
    if (!fScreenWatched && windowHandle()) {
        // Guarded by fScreenWatched, so repeated shows do not connect the same slot twice.
        fScreenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &TFrmTSCMain::FitToScreen);
    }
    FitToScreen();
    // Runs again on every non-spontaneous show, so texts follow a language change.
    localize();
    // The start-up work waits for the command surface to be up.
    if (!fStartupDone) {
        fStartupDone = true;
        uirbLoaded();
    }
}

QString TFrmTSCMain::Text(const char* key, const char* def) const
{
    // Looks up the key in the "Message" section, with def as the fallback text.
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

void TFrmTSCMain::localize()
{
    TLanguageTables& languages = LanguageTables();
    // The language may name a face this desktop lacks; the desktop's own font reads better
    // than a substitute.
    QFont windowFont = font();
    const QString face = languages.LanguageFontName();
    // Otherwise the current window font is kept unchanged.
    if (QFontDatabase::hasFamily(face))
        windowFont.setFamily(face);
    setFont(windowFont);

    TTaskMessageDialog::Localize(Translate);
    edPath->setFont(windowFont);
    ShowChosenFolders();

    // Each button is looked up under this form's object name; its current text is the fallback.
    for (QPushButton* button : {btnFolder, btnScan, btnDel})
        LocalizeButton(*button, objectName(), button->text());
    btnLink->setText(Text("LinkButton", "Replace with links"));

    lvfile->ApplyFontStep(fConfig.FontSize, windowFont);
    fModel->SetHeaderTexts({Text("FileName", "Name"), Text("FolderName", "Path"),
                            Text("FileSize", "Size"), Text("LastDate", "Date Modified"),
                            Text("CreateDate", "Date Created"),
                            Text("Reclaimable", "Reclaimable")});
    lvfile->FitNarrowColumns();
    lvfolders->Retranslate();
    tabResult->setTabText(0, Text("FilesTab", "Files"));
    tabResult->setTabText(1, Text("FoldersTab", "Folders"));
    FillRowMenu();
    LocalizeResultSearch();
    LocalizeRibbon();
    UpdateSelectionStatus();
    // Floating, the pane does not inherit the window's font.
    FramePreview->setFont(windowFont);
    FramePreview->localize();
}

QString TFrmTSCMain::FolderListText(const QStringList& folders) const
{
    if (folders.isEmpty())
        return Text("selectdir", "Please select one or more folders to search.");
    // For example, {"C:/a", "D:/b"} becomes "C:/a;D:/b".
    QString text = folders.join(QLatin1Char(';'));
    // Only one trailing ";" is removed; {"a", ""} joins to "a;" and becomes "a".
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

void TFrmTSCMain::btnFolderClick()
{
    if (ShowFolderDialog())
        ShowChosenFolders();
}

bool TFrmTSCMain::ShowFolderDialog()
{
    // Created once and kept as a child, so later calls reuse the same dialog with its state.
    if (!fSelPath)
        fSelPath = new TFrmSelPath(fConfig, fDiskSource, this);
    // Returns true only when the dialog is accepted; only then does btnFolderClick refresh the
    // path field.
    return fSelPath->exec() == QDialog::Accepted;
}

bool TFrmTSCMain::ShowFileProperties(const QString& path)
{
    return ShowPropertiesOf(path);
}

int TFrmTSCMain::ShowMessageDlg(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons)
{
    // The default button is chosen from the set of buttons given.
    return TaskMessageDlg(QString(), text, type, buttons, this,
                          TTaskMessageDialog::DefaultKindFor(buttons));
}

TfrmWaitting* TFrmTSCMain::WaitDialog()
{
    // Created on first use, so the cancel button is connected only once.
    if (!fxwndwhnt1) {
        fxwndwhnt1 = new TfrmWaitting(this);
        connect(fxwndwhnt1->btn1, &QPushButton::clicked, this, &TFrmTSCMain::CancelClick);
    }
    return fxwndwhnt1;
}

void TFrmTSCMain::CancelClick()
{
    // FCanceled stops a removal. fScanStopped is set only when a scan was running. The search is
    // stopped in both cases.
    FCanceled = true;
    if (fScanRunning)
        fScanStopped = true;
    fSearchHolper->Stop();
}

QString TFrmTSCMain::StatusText() const
{
    return stat1->text();
}

QString TFrmTSCMain::SelectionStatusText() const
{
    return stat2->text();
}

void TFrmTSCMain::UpdateSelectionStatus()
{
    // Summed in 64 bits; each ticked row adds what removing its file would free.
    qint64 bytes = 0;
    int ticked = 0;
    for (size_t i = 0; i < fRows.RowCount(); ++i) {
        if (fRows.Row(i)->Checked) {
            ++ticked;
            bytes += fRows.Row(i)->FileData->FreedByRemoval();
        }
    }
    // The mode decides what "copy" means; name and size alone can pair different files.
    const int mode = fResultMode >= 0 ? fResultMode : fConfig.CompareMode;
    // Three parts joined by " · ": the ticked count and its bytes, the total reclaimable, and the
    // compare mode.
    stat2->SetText(FormatText(Text("TickedStatus", "%d file(s) ticked (%s)"),
                              {QString::number(ticked), FormatSize(bytes)}) +
                   QStringLiteral(" \u00b7 ") +
                   FormatText(Text("ReclaimableStatus", "%s reclaimable in all"),
                              {FormatSize(fRows.TotalReclaimable())}) +
                   QStringLiteral(" \u00b7 ") + CompareStatusText(mode));
}

QString TFrmTSCMain::CompareStatusText(int mode) const
{
    if (mode != kPictureMode)
        return FormatText(Text("CompareStatus", "Compare mode: %s"), {CompareModeText(mode)});
    // The similarity in force is the shown result's; before a scan, the chosen one.
    const int similarity = fResultMode == kPictureMode ? fResultSimilarity : fConfig.Similarity;
    return FormatText(Text("CompareStatusPictures", "Compare mode: %s, similarity: %s"),
                      {CompareModeText(mode), SimilarityText(similarity)});
}

TMessagePort TFrmTSCMain::Port() const
{
    return fRelay->Port();
}

void TFrmTSCMain::RestoreWindow()
{
    // Clears only the minimised bit, so a maximised window stays maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFrmTSCMain::tmr1Timer()
{
    // Fires once: the update schedule, then the news.
    tmr1->stop();
    // DoCheckNewVer runs only when the schedule says a check is due, given the current local time.
    if (UpdateCheckDue(fConfig.AutoUpdate, fConfig.LastUpdate, NowLocalDateTime()))
        DoCheckNewVer(false);
    // Skipped when fIsJP is set.
    if (!fIsJP)
        StartNewsCheck();
}

void TFrmTSCMain::UpdateDeleteButton()
{
    // A scan replaces the rows the ticks refer to; a removal already has its files.
    const bool usable = !fScanRunning && !fRemovalRunning;
    btnDel->setEnabled(usable && fRows.CheckedCount() > 0);
    // Links stand for byte copies; similar pictures differ in their bytes.
    btnLink->setEnabled(btnDel->isEnabled() && !PictureResult());
    btnLink->setToolTip(PictureResult() ? Text("LinkNotForPictures",
                                               "Similar pictures are not byte copies, so they "
                                               "cannot be replaced with links.")
                                        : QString());
    UpdateSelectionStatus();
    UpdatePictureCommands();
    for (QAction* action : pmPop->actions()) {
        // Tag 5 is the menu's Delete entry. Separators and the Compare entry carry other data, so
        // they are left as they are.
        if (action->data().toInt() == 5)
            action->setEnabled(usable);
    }
}

void TFrmTSCMain::FillRowMenu()
{
    pmPop->clear();
    // This entry is looked up in the "Translation" section under the form's button key, not under
    // a Message key.
    QAction* keepOne = pmPop->addAction(Translate(QStringLiteral("Translation"),
                                                  QStringLiteral("frmTSCMain.btnKeepOne.Caption"),
                                                  QStringLiteral("Keep One")));
    connect(keepOne, &QAction::triggered, this, &TFrmTSCMain::KeepOne);
    QAction* keepThis = pmPop->addAction(Text("KeepThisOne", "&Keep this one"));
    connect(keepThis, &QAction::triggered, this, &TFrmTSCMain::KeepThisOne);
    QAction* keepFolder = pmPop->addAction(Text("KeepThisFolder", "Keep all in this &folder"));
    connect(keepFolder, &QAction::triggered, this, &TFrmTSCMain::KeepAllInFolder);
    pmPop->addSeparator();
    // Tags 1 to 7 are what RunRowAction switches on and what UpdateDeleteButton checks (5). Keys
    // starting with "-" become separators, so tags 4 and 6 never reach an action.
    const struct
    {
        int Tag;
        const char* Key;
        const char* Default;
    } entries[] = {{1, "ppmExecute", "Execute"},
                   {2, "ppmFileProperties", "FileProperties"},
                   {3, "ppmOpen", "Open containing folder"},
                   {4, "-", "-"},
                   {5, "ppmDelete", "Delete"},
                   {6, "-", "-"},
                   {7, "ppmExport", "Export"}};
    QAction* compare = pmPop->addAction(Text("ComparePicturesMenu", "Compare &pictures..."));
    // The Compare entry and its separator carry kCompareTag, which none of the numbered entries
    // use.
    compare->setData(kCompareTag);
    connect(compare, &QAction::triggered, this, &TFrmTSCMain::ComparePictures);
    pmPop->addSeparator()->setData(kCompareTag);
    for (const auto& entry : entries) {
        if (entry.Key[0] == '-') {
            pmPop->addSeparator();
            continue;
        }
        QAction* action = pmPop->addAction(Translate(QStringLiteral("Translation"),
                                                     QString::fromLatin1(entry.Key),
                                                     QString::fromLatin1(entry.Default)));
        action->setData(entry.Tag);
        // The tag is captured by value, so each action keeps its own number after the loop ends.
        const int tag = entry.Tag;
        connect(action, &QAction::triggered, this, [this, tag] { RunRowAction(tag); });
    }
    // Newly built actions start enabled, so their enabled state is set again here.
    UpdateDeleteButton();
}

int TFrmTSCMain::SelectedRow() const
{
    // selectedRows() is not in row order, so the smallest index is searched for; -1 when nothing
    // is selected.
    int first = -1;
    for (const QModelIndex& index : lvfile->selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void TFrmTSCMain::RunRowAction(int tag)
{
    // The whole list as CSV, whichever row the menu was opened on.
    if (tag == 7) {
        // Export is handled before the selection check, so it works even with no row selected.
        ExportResults(0);
        return;
    }
    const int row = SelectedRow();
    // Does nothing when the row or its file data is missing.
    if (row < 0 || !fModel->Row(row) || !fModel->Row(row)->FileData)
        return;
    const QString path = fModel->Row(row)->FileData->FileName();
    switch (tag) {
    case 1:
        if (!OpenDocument(path))
            ReportShellFailure("OpenFileFailed", "No program could open \"%s\".", path);
        break;
    case 2:
        if (!ShowFileProperties(path))
            ReportShellFailure("PropertiesFailed", "The properties of \"%s\" could not be shown.",
                               path);
        break;
    case 3:
        if (!ShowInFolder(path))
            ReportShellFailure("OpenFolderFailed", "The folder of \"%s\" could not be opened.",
                               path);
        break;
    case 5:
        // Checked again because the menu may have been opened before a scan or removal started.
        if (!fScanRunning && !fRemovalRunning)
            DeleteOneFile(row);
        break;
    default:
        break;
    }
}

void TFrmTSCMain::ReportShellFailure(const char* key, const char* def, const QString& path)
{
    ShowMessageDlg(mtError, FormatText(Text(key, def), {path}), Buttons({mbOK}));
}

void TFrmTSCMain::KeepOne()
{
    // A smaller or recompressed picture is a worse copy, whatever its dates say.
    ApplySelectionRule(fRows, PictureResult() ? krBestPicture : fConfig.keep, fConfig.protectPath);
    // The model is told that ticks changed before the button and status are brought up to date.
    fModel->ChecksChanged();
    UpdateDeleteButton();
}
