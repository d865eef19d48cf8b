#pragma once

#include "config/AppConfig.h"
#include "config/MsgDlg.h"
#include "online/NewsCheck.h"
#include "platform/WindowMessage.h"
#include "removal/DeletionJob.h"
#include "removal/LinkKind.h"
#include "review/FileTypeFilter.h"
#include "review/ResultRows.h"
#include "ribbon/ActionDispatcher.h"
#include "ribbon/LanguageGallery.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QColor;
class QLabel;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QThread;
class QTimer;
class TDiskList;
class TFrmSelPath;
class TFramePreview;
class TFilterThread;
class TMessageRelay;
class TRibbonBar;
struct TRibbonCommand;
class TOperationLog;
class TOrbWindowHint;
class TFrmPellSupport;
class TRibbonComboBox;
class TResultListView;
class TFolderView;
class QTabWidget;
struct TFolderEntry;
class TResultModel;
class TSearchHolper;
class TStatusLabel;
class TfrmWaitting;

// The main window: the search bar, the result list and the status bar. Searches and removals
// run on workers that reach the window only through its messages.
class TFrmTSCMain : public QMainWindow
{
    Q_OBJECT

public:
    // `environment` says where the settings live; the program passes this machine's.
    explicit TFrmTSCMain(const TConfigEnvironment& environment, QWidget* parent = nullptr);
    ~TFrmTSCMain() override;

    void btnScanClick();
    void StartScan();
    void btnFolderClick();
    void btnDelClick();
    // Replaces the ticked files by links of `kind` to their groups' kept copies, once confirmed.
    void LinkCheckedFiles(TLinkKind kind);
    QString FolderListText(const QStringList& folders) const;
    bool ShowFileProperties(const QString& path);
    // Every message box of the program; returns the clicked button's result.
    virtual int ShowMessageDlg(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons);
    void localize();

    void ClearResultList();
    int FillResultList(bool filtered);
    void ShowSearchResult(quint32 elapsedMs);
    // After a name-and-size scan found nothing: the same folders again, by content.
    void ScanAgainExactly();
    QPushButton* ExactMatchButton() const { return btnExactMatch; }
    // After a stopped scan: the same scan again, which takes what was read from the digest cache.
    void ResumeScan();
    // The status line of a stopped scan whose groups are shown.
    QString StoppedScanText();
    QPushButton* ResumeButton() const { return btnResume; }
    void ReportSkipped();
    void FillRowMenu();
    void RunRowAction(int tag);
    // The row menu's "Keep One": the chosen selection rule over the whole list; for similar
    // pictures the best picture of each group stays, whatever the rule.
    void KeepOne();
    // Similar pictures: the two chosen members of a group side by side (see PicturePair).
    void ComparePictures();
    // The rows ComparePictures shows; {-1, -1} when there is no such pair.
    QPair<int, int> ComparedRows() const;
    // Whether the shown result came from a similar-picture search.
    bool PictureResult() const { return fResultMode == kPictureMode; }
    // Brings the window to the front, also from the minimised state (a second start asks).
    void RestoreWindow();
    // Folders from the command line, a later start or a drop (paths or file:// URLs) become the
    // chosen folders, and are scanned when `scan` says so. False when none is a folder, or
    // while a scan, a removal or the folder dialog runs.
    bool ChooseFolders(const QStringList& paths, bool scan = false);
    // A saved result (FrmTSCMainResultFile.cpp): shown as the disks hold it now, with its ticks
    // and what changed in the status line. False, after telling why, when it cannot be.
    bool OpenResultFile(const QString& path);
    // The shown groups and ticks to a result file; false, after telling why, when not written.
    bool SaveResultFile(const QString& path);
    void OpenResultClick();
    void SaveResultClick();
    // The result files among `paths` (paths or file:// URLs).
    static QStringList ResultFilesIn(const QStringList& paths);

    // The disks the folder dialog offers; none given: this machine's.
    using TDiskSource = std::function<std::unique_ptr<TDiskList>()>;
    void SetDiskSource(TDiskSource source) { fDiskSource = std::move(source); }

    TAppConfig& Config() { return fConfig; }
    TResultRows& Rows() { return fRows; }
    TResultModel* Model() const { return fModel; }
    TResultListView* ResultList() const { return lvfile; }
    TFolderView* FolderView() const { return lvfolders; }
    TSearchHolper* SearchHolper() const { return fSearchHolper.get(); }
    TfrmWaitting* WaitDialog();
    QString StatusText() const;
    // Ticked files, the bytes they free, and how the shown result was compared.
    QString SelectionStatusText() const;
    // From the scan's start until its result is shown; nothing is removed meanwhile.
    bool ScanRunning() const { return fScanRunning; }
    QMenu* RowMenu() const { return pmPop; }
    bool IsJP() const { return fIsJP; }
    TFrmPellSupport* PellSupport() const { return fPellSupport; }
    // Whether the support command shows that answers are unread.
    bool SupportMarked() const { return fSupportMarked; }
    TMessagePort Port() const;

    TRibbonBar* Ribbon() const { return uirb; }
    // Runs an action command as its button or menu entry does.
    TDispatchResult RibbonExecute(unsigned id);
    // Whether a command can be used now; the others say why in their tooltips.
    bool RibbonCommandUsable(unsigned id) const;
    // Unticks every row.
    void ClearAllChecks();
    // Shows or hides the preview pane, with its panel when it is docked.
    void ShowPreview(bool on);
    TFramePreview* Preview() const { return FramePreview; }

protected:
    void showEvent(QShowEvent* event) override;
    // Folders dropped from a file manager become the chosen folders.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The folder dialog, modal; true when it closed with OK.
    virtual bool ShowFolderDialog();
    // The backup folder picker, starting at `start`; empty when the user cancels.
    virtual QString PickBackupFolder(const QString& start);
    virtual void ShowAboutDialog();
    // The backups of the backup folder, to restore or to drop; modal.
    virtual void ShowRestoreDialog();
    // The excluded folders and keywords and the protected folders; modal.
    virtual void ShowExclusionDialog();
    // The list in list order to a file: 0 CSV, 1 text, 2 HTML, 3 xlsx, after a save dialog.
    virtual void ExportResults(int kind);
    // The list on paper or to a PDF file, after the print dialog and a preview.
    virtual void PrintResults();
    // The result file to open or to save to, after a file dialog; empty when cancelled.
    virtual QString PickResultFile(bool forSaving);
    // Opens a web address in the user's browser; false when nothing could.
    virtual bool OpenLink(const QString& address);
    // Starts the updater beside the program, which takes over; false when it cannot start.
    virtual bool StartUpdater(const QString& program, const QStringList& arguments);
    // Shows a news item's page, modally.
    virtual void ShowNewsletter(const TNewsInfo& item);
    // Shows the support window, or offers its page to the browser; true when it shows.
    virtual bool ShowSupportWindow(TFrmPellSupport& client);

private:
    void FormCreate(const TConfigEnvironment& environment);
    void FormDestroy();
    void BuildLayout();
    void BuildRibbon();
    void uirbCommandCreate(const TRibbonCommand& command);
    void uirbLoadResourceString(const TRibbonCommand& command);
    void uirbLoaded();
    void BindActions();
    void LocalizeRibbon();
    void RibbonToggled(unsigned id, bool checked);
    void RibbonSizeChanged();
    void GroupColorChosen(unsigned id, const QColor& colour);
    void FillLanguageGallery();
    void LanguageChosen(int index);
    void cmd_browserClick();
    void SearchProgress(const TWindowMessage& message);
    qintptr RemovalProgress(const TWindowMessage& message);
    void tmrInfoTimer();
    void tmr1Timer();
    void CancelClick();
    void OpenScanDialog();
    void OpenRemovalDialog();
    void UpdateDeleteButton();
    void UpdateSelectionStatus();
    // "Compare mode: ..." for the status line; for similar pictures with the similarity.
    QString CompareStatusText(int mode) const;
    // The compare command and menu entry follow the result's mode and the selection.
    void UpdatePictureCommands();
    // What the picture commands' tooltips add, and whether they can be used now.
    void PictureHints(unsigned id, QString& tooltip, bool& usable) const;
    // The minimum and first size of the window, cut to the screen it is on, and its place
    // inside that screen.
    void FitToScreen();
    // The place, size, columns and split the window was left with (Config.ini, [Window]).
    void RestoreWindowSettings();
    void KeepWindowSettings();
    // The chosen folders become `folders`, and the folder dialog is built anew with them.
    void SetChosenFolders(const QStringList& folders);
    void ShowChosenFolders();
    // The folders typed into the folder field become the chosen ones; false when some do not
    // exist (the user has been told) or a job runs.
    bool TakeTypedFolders();
    // The chosen folders that can be searched; the others are reported. Empty: no scan.
    QStringList SearchableFolders();
    // How many files, how many bytes and where they go, for the confirmation; `staying` are
    // ticked files that stay since their group is ticked whole.
    QString DeletionDetails(const TCheckedFiles& checked, const TDeletionSettings& settings,
                            const QSet<PFileData>& staying) const;
    void ReportShellFailure(const char* key, const char* def, const QString& path);
    void ShowDeletionResult();
    // The folder view: filled after an exact scan; a ticked folder ticks its files, and goes
    // itself once a removal left it empty.
    void ShowFolderComparison();
    void FolderTicked(const TFolderEntry* folder, bool ticked);
    void RemoveEmptiedFolders();
    // What the last removal kept and why, once, after its job has ended.
    void ShowRemovalReport();
    // The wait dialog says what the removal does now.
    void SetRemovalTitle(bool backingUp);
    int SelectedRow() const;
    void DeleteOneFile(int row);
    // Replacing the ticked files by links (FrmTSCMainLinks.cpp).
    void BuildLinkButton();
    void OfferLinkKinds();
    QString LinkDetails(TLinkKind kind, const TCheckedFiles& checked,
                        const QSet<PFileData>& staying) const;
    qintptr LinkProgress(const TWindowMessage& message);
    // The path of a file row; empty for any other row.
    QString RowPath(int row) const;
    void CreatePreviewPane();
    void PreviewDocked(bool doc);
    // The pane's own close button: the preview setting goes off.
    void PreviewClosed();
    // The pane lets go of its file, as before a removal.
    void ReleasePreviewedFile();
    // Asks the update service; with `showHint` the user also hears that there is none.
    void DoCheckNewVer(bool showHint);
    int OwnBuild() const;
    void UpdateChecked(const QString& infoFile, const QString& downLink, int build);
    void StartNewsCheck();
    // The news check's reply is in: an unread item brings up the news tab.
    void NewsChecked(const TGetNews& news);
    void ShowNews();
    // The support center's client, asking for unread answers, when a support site is set.
    void InitPellSupport();
    void ShowSupportCenter();
    // The support command's picture says whether answers are unread.
    void MarkSupportUnread(bool unread);
    QString Text(const char* key, const char* def) const;

    TAppConfig fConfig;
    QString apppath;
    bool fIsJP = false;
    bool fShowUpdateHint = false;
    TNewsInfo newinfo;
    TFrmPellSupport* fPellSupport = nullptr;
    QPointer<QWidget> fSupportForm;
    bool fSupportMarked = false;
    QStringList fLanguageList;
    std::unique_ptr<TOperationLog> fLog;
    std::unique_ptr<TSearchHolper> fSearchHolper;
    TResultRows fRows; // after the facade: rows refer to its records, so they go first
    TDiskSource fDiskSource;

    TRibbonBar* uirb = nullptr;
    TActionDispatcher fActions;
    QList<TLanguageGalleryItem> fLanguageItems;
    bool fBindingRibbon = false;
    QWidget* pnl1 = nullptr;
    QLineEdit* edPath = nullptr;
    QPushButton* btnFolder = nullptr;
    QPushButton* btnScan = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnLink = nullptr;
    QMenu* pmLink = nullptr;
    QSplitter* spl1 = nullptr;
    QTabWidget* tabResult = nullptr;
    TResultListView* lvfile = nullptr;
    TFolderView* lvfolders = nullptr;
    TResultModel* fModel = nullptr;
    QWidget* pnl3 = nullptr;
    TFramePreview* FramePreview = nullptr;
    TStatusLabel* stat1 = nullptr;
    TStatusLabel* stat2 = nullptr;
    QPushButton* btnExactMatch = nullptr;
    QPushButton* btnResume = nullptr;
    int fResultMode = -1; // the compare mode of the shown result; -1 before the first scan
    static constexpr int kPictureMode = 5;
    static constexpr int kCompareTag = 8;      // the row menu's compare entry and its separator
    int fResultSimilarity = kSimilarityNormal; // the distance the shown pictures were found at
    QTimer* tmrInfo = nullptr;
    QTimer* tmr1 = nullptr;
    QMenu* pmPop = nullptr;
    TfrmWaitting* fxwndwhnt1 = nullptr;
    TFrmSelPath* fSelPath = nullptr;
    TMessageRelay* fRelay = nullptr;

    quint32 FTickt = 0;
    QString InfoMsg;
    int gPos = 0;
    std::atomic<bool> FCanceled{false};
    QString curFilters;
    bool fRemovalRunning = false;
    TRemovalWay fRemovalWay = rwTrash;
    TRemovalSummary fRemovalSummary;
    QString fRemovalStatus;
    // The running job replaces files by links of this kind instead of removing them.
    bool fLinking = false;
    TLinkKind fLinkKind = TLinkKind::Reflink;
    int fLinked = 0;
    bool fScanRunning = false;
    // The user cancelled the running scan: its result may miss copies.
    bool fScanStopped = false;
    bool fScreenWatched = false;
    bool fStartupDone = false;

    // File-type filters
public:
    // Reads filters.json (the user's copy first) and fills the gallery; keeps the choice shown.
    void LoadFileTypeFilters(TRibbonComboBox* gallery);
    // The gallery's choice becomes the include patterns; a shown result is listed anew.
    void ApplyFileTypeFilter(TRibbonComboBox* gallery);
    const QList<TFilterOpt>& Filters() const { return fFilters; }
    TOrbWindowHint* FilterHint() const { return wht1; }

private:
    qintptr FilterRefill(const TWindowMessage& message);
    QString FilterChoiceTitle(const TFilterChoice& choice) const;
    QList<TFilterOpt> fFilters;
    QString fFilterTitle;
    TOrbWindowHint* wht1 = nullptr;
    // Last: they go before the search result the thread reads; the relay goes first so that a
    // worker waiting on it is let go before the thread is joined.
    std::shared_ptr<TFilterThread> fFilterThread;
    std::shared_ptr<TMessageRelay> fFilterRelay;

    // Search in the result
public:
    QLineEdit* ResultSearchField() const { return edSearch; }
    // The text the shown groups are searched for, as typed.
    QString SearchedText() const;
    // The row menu's "Keep this one" and "Keep all in this folder", for the selected row.
    void KeepThisOne();
    void KeepAllInFolder();

private:
    void BuildResultSearch(QBoxLayout* column);
    void LocalizeResultSearch();
    // Narrows the shown groups on a worker; the answer of an older text is dropped.
    void StartResultSearch();
    // Drops the running search's answer and waits for its worker.
    void StopResultSearch();
    void ResultSearchDone(int generation, const QList<int>& shown);
    // The groups of the result at `shown` become the rows; with `keepTicks` the rows still shown
    // keep their ticks.
    void ListShownGroups(const QList<int>& shown, bool keepTicks);
    // The row of the list behind the selected line; nothing selected: past the last row.
    size_t SelectedListRow() const;

    QLineEdit* edSearch = nullptr;
    QTimer* tmrSearch = nullptr;
    // The patterns a file filter listed the shown result with; empty: as the scan found it.
    QStringList fListedPatterns;
    std::atomic<int> fSearchGeneration{0};
    std::unique_ptr<QThread> fSearchJob;
};
