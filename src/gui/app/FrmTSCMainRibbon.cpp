// The ribbon: every command bound to its setting or operation, translated with the window.
#include "app/MainRibbon.h"
#include "app/RibbonIcons.h"
#include "app/ScanSettings.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/ShellActions.h"
#include "dialogs/FrmAbout.h"
#include "dialogs/FrmDFSettings.h"
#include "FrmTSCMain.h"
#include "online/SupportCenter.h"
#include "removal/FrmBackup.h"
#include "removal/LinkJournal.h"
#include "review/ExportDialog.h"
#include "review/PrintResults.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/SelectionRules.h"
#include "ribbon/DeletionModeSwitch.h"
#include "ribbon/ExclusiveGroups.h"
#include "ribbon/InitialToggleState.h"
#include "ribbon/MenuLinks.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonGroup.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonSpinner.h"
#include "ribbon/RibbonText.h"
#include "ribbon/SimilarityChoice.h"
#include "ribbon/SizeRule.h"
#include "ribbon/SpinnerLabels.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>

using namespace RibbonIds;

namespace {

// The spinners take any count a user types; the unit turns it into bytes.
constexpr double kLargestSpinnerValue = 999999999.0;

// The link an application-menu entry opens, by the tag of its web page.
int LinkTag(unsigned id)
{
    // Only the three web-link menu entries get a tag. Any other id gives 0, which
    // RibbonCommandUsable and uirbLoadResourceString read as "not a link entry".
    switch (id) {
    case Cmd_Help:
        return kMenuLinkHelp;
    case Cmd_Forum:
        return kMenuLinkForum;
    case Cmd_Home:
        return kMenuLinkWebsite;
    default:
        return 0;
    }
}

} // namespace

void TFrmTSCMain::BuildRibbon()
{
    uirb = new TRibbonBar(this);
    uirb->setObjectName(QStringLiteral("uirb"));
    BuildMainRibbon(*uirb);
    setMenuWidget(uirb);
    // Every command is created at once, so each binding runs exactly once.
    fBindingRibbon = true;
    for (const TRibbonCommand& command : RibbonCommands())
        uirbCommandCreate(command);
    fBindingRibbon = false;
    // Actions are bound after every command exists, so the handlers connected above find them
    // through fActions.
    BindActions();
}

void TFrmTSCMain::uirbCommandCreate(const TRibbonCommand& command)
{
    const unsigned id = command.Id;
    const TRibbonPlace place = RibbonPlaceOf(*uirb, command);
    if (command.CommandClass == ccBoolean) {
        // The state is set before any connection is made. Setting a checked state doesn't emit
        // triggered or clicked, so only the user's clicks reach RibbonToggled.
        SetRibbonChecked(*uirb, id, InitiallyChecked(fConfig, id));
        // The user's clicks only: showing a state from the settings must run no handler.
        if (place.Action)
            connect(place.Action, &QAction::triggered, this,
                    [this, id](bool checked) { RibbonToggled(id, checked); });
        else if (auto* button = qobject_cast<TRibbonButton*>(place.Widget))
            connect(button, &QAbstractButton::clicked, this,
                    [this, id](bool checked) { RibbonToggled(id, checked); });
        return;
    }
    if (command.CommandClass == ccAction) {
        if (place.Action)
            connect(place.Action, &QAction::triggered, this, [this, id] { RibbonExecute(id); });
        else if (auto* button = qobject_cast<TRibbonButton*>(place.Widget))
            connect(button, &TRibbonButton::Triggered, this, [this, id] { RibbonExecute(id); });
        return;
    }
    // Commands that are neither toggles nor actions are set up one by one, by id.
    switch (id) {
    case Cmd_LblMin:
    case Cmd_LblMax: {
        auto* spinner = static_cast<TRibbonSpinner*>(place.Widget);
        // An eleven-space placeholder; LocalizeRibbon later replaces it with the measured min/max
        // label.
        spinner->SetText(QString(11, QLatin1Char(' ')));
        spinner->SetRepresentativeText(QString::fromLatin1(kSizeSpinnerRepresentative));
        spinner->SetDecimals(0);
        spinner->SetRange(-1, kLargestSpinnerValue);
        // Each spinner shows the count part of its configured byte size. The matching unit box
        // gets the unit part from the same SizeControlsOf call.
        spinner->SetValue(
            double(SizeControlsOf(id == Cmd_LblMin ? fConfig.MinSize : fConfig.MaxSize).Value));
        // Both spinners and both unit boxes go to one handler, which rereads all four controls.
        connect(spinner, &TRibbonSpinner::ValueChanged, this, &TFrmTSCMain::RibbonSizeChanged);
        break;
    }
    case Cmd_CbbSize:
    case Cmd_Cbbsize1: {
        auto* unit = static_cast<TRibbonComboBox*>(place.Widget);
        unit->SetRepresentativeText(QString::fromLatin1(kSizeUnitRepresentative));
        unit->ComboBox()->addItems(SizeUnitNames());
        unit->ComboBox()->setCurrentIndex(
            SizeControlsOf(id == Cmd_CbbSize ? fConfig.MinSize : fConfig.MaxSize).Unit);
        connect(unit, &TRibbonComboBox::ItemChosen, this, &TFrmTSCMain::RibbonSizeChanged);
        break;
    }
    case Cmd_GroupColor1:
    case Cmd_GroupColor2: {
        auto* picker = static_cast<TRibbonColourPicker*>(place.Widget);
        picker->SetColour(
            ColorFromConfig(id == Cmd_GroupColor1 ? fConfig.GroupColor1 : fConfig.GroupColor2));
        connect(picker, &TRibbonColourPicker::ColourChosen, this,
                [this, id](const QColor& colour) { GroupColorChosen(id, colour); });
        break;
    }
    case Cmd_backupto: {
        QComboBox* box = static_cast<TRibbonComboBox*>(place.Widget)->ComboBox();
        static_cast<TRibbonComboBox*>(place.Widget)
            ->SetRepresentativeText(QStringLiteral("11111111111111111111111111           1"));
        // It only shows the folder; the button beside it changes it.
        box->setEditable(true);
        // The line edit is editable but read-only, so setEditText can show any path without the
        // user typing one. cmd_browserClick is what changes it.
        box->lineEdit()->setReadOnly(true);
        box->setEditText(fConfig.backPath);
        break;
    }
    case Cmd_Filter: {
        auto* gallery = static_cast<TRibbonComboBox*>(place.Widget);
        gallery->SetRepresentativeText(QStringLiteral("111111111111111111111111111"));
        // LocalizeRibbon fills this combo box again when the language changes.
        LoadFileTypeFilters(gallery);
        break;
    }
    case Cmd_language: {
        auto* gallery = static_cast<TRibbonGallery*>(place.Widget);
        gallery->SetColumns(1);
        FillLanguageGallery();
        // The chosen index points into fLanguageItems, which FillLanguageGallery rebuilds each
        // time it fills the gallery.
        connect(gallery, &TRibbonGallery::ItemChosen, this, &TFrmTSCMain::LanguageChosen);
        break;
    }
    default:
        break;
    }
}

void TFrmTSCMain::BindActions()
{
    fActions.Bind(Cmd_AutoSelect, [this] { KeepOne(); });
    fActions.Bind(Cmd_ComparePictures, [this] { ComparePictures(); });
    fActions.Bind(Cmd_About, [this] { ShowAboutDialog(); });
    fActions.Bind(Cmd_Restore, [this] { ShowRestoreDialog(); });
    fActions.Bind(Cmd_Exclude, [this] { ShowExclusionDialog(); });
    fActions.Bind(Cmd_printer, [this] { PrintResults(); });
    fActions.Bind(Cmd_OpenResult, [this] { OpenResultClick(); });
    fActions.Bind(Cmd_SaveResult, [this] { SaveResultClick(); });
    // Only dispatched entries whose Operation is "ExportResults" are bound here. Each passes its
    // Argument on as the export kind.
    for (const TDispatchedAction& action : DispatchedActions()) {
        if (QLatin1StringView(action.Operation) == QLatin1StringView("ExportResults")) {
            const int kind = action.Argument;
            fActions.Bind(action.Id, [this, kind] { ExportResults(kind); });
        }
    }
    fActions.Bind(Cmd_Exit, [this] { close(); });
    fActions.Bind(Cmd_News, [this] { ShowNews(); });
    // Cmd_support is bound only for a non-JP build that has a support URL. Otherwise it stays
    // unbound in fActions.
    if (!fIsJP && !SupportSiteUrl(fConfig.SupportHost).isEmpty())
        fActions.Bind(Cmd_support, [this] { ShowSupportCenter(); });
    for (unsigned id : {Cmd_Help, Cmd_Forum, Cmd_Home}) {
        // The address is looked up on each click, so a config change after binding is used. An
        // empty address does nothing, and a failed open is reported with the address.
        fActions.Bind(id, [this, id] {
            const QString address = MenuLinkAddress(fConfig, fIsJP, LinkTag(id));
            if (!address.isEmpty() && !OpenLink(address))
                ReportShellFailure("OpenFileFailed", "No program could open \"%s\".", address);
        });
    }
    // The rest come with their windows; until then they say so instead of doing nothing.
}

bool TFrmTSCMain::RibbonCommandUsable(unsigned id) const
{
    // A link entry is usable only when it has an address. Any other command is usable when it
    // isn't a dispatched action, or when fActions reports it as available.
    if (LinkTag(id) != 0)
        return !MenuLinkAddress(fConfig, fIsJP, LinkTag(id)).isEmpty();
    return !FindDispatchedAction(id) || fActions.IsAvailable(id);
}

void TFrmTSCMain::uirbLoadResourceString(const TRibbonCommand& command)
{
    const TRibbonPlace place = RibbonPlaceOf(*uirb, command);
    // Commands with no widget or action in this ribbon are skipped.
    if (!place.Widget && !place.Action)
        return;
    QString label =
        command.Label.IsSet() ? command.Label.Translated() : QString::fromUtf8(command.DesignLabel);
    // With no translated tooltip, the label doubles as the tooltip.
    QString tooltip = command.Tooltip.IsSet() ? command.Tooltip.Translated() : label;
    if (command.Id == Cmd_CMode) {
        // The mode in force decides what counts as a copy; it must show without opening.
        label += QLatin1Char('\n') + CompareModeText(fConfig.CompareMode);
    }
    if (command.Id == Cmd_Similarity)
        label += QLatin1Char('\n') + SimilarityText(fConfig.Similarity);
    // PictureHints may change both the tooltip and the usable flag. wasUsable keeps the value from
    // before that call, so the note below is added only to commands that were already unusable.
    bool usable = RibbonCommandUsable(command.Id);
    const bool wasUsable = usable;
    PictureHints(command.Id, tooltip, usable);
    if (!wasUsable) {
        // Without a support site there is nothing to show, whatever else comes later.
        const bool noSupportSite = command.Id == Cmd_support;
        // The note depends on the kind of command: link entries say no address is set, Cmd_support
        // says no site is configured, and any other command gets NotAvailableYetHint.
        tooltip += QLatin1Char('\n') +
                   (LinkTag(command.Id) != 0
                        ? Text("NoWebAddress",
                               "No web address is set for this entry (Config.ini, [Online]).")
                    : noSupportSite ? Text("NoSupportSite", "No support site is configured "
                                                            "(Config.ini, [Online], SupportHost).")
                                    : NotAvailableYetHint());
    }
    SetRibbonCommandText(*uirb, command, label, tooltip);
    SetRibbonCommandEnabled(*uirb, command, usable);
}

void TFrmTSCMain::LocalizeRibbon()
{
    if (!uirb)
        return;
    for (const TRibbonCommand& command : RibbonCommands())
        uirbLoadResourceString(command);
    // Alt and a letter opens the menu, a tab or a button of the page in view, in every
    // language; a page's buttons take letters the tabs left free.
    QStringList tabs;
    // Entry 0 is the application menu and each later entry is one tab, so tabs[i] takes marked[i +
    // 1].
    QStringList top{Translate(QStringLiteral("Translation"), QStringLiteral("AppMenu"),
                              QStringLiteral("File"))};
    for (const TRibbonCommand* tab : RibbonChildren(QString::fromLatin1(kRibbonTabs))) {
        if (tab->Control == rcTab) {
            tabs.append(tab->NameText());
            top.append(uirb->PageText(tab->NameText()));
        }
    }
    const QStringList marked = WithMnemonics(top);
    uirb->SetApplicationText(marked.first());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        uirb->SetPageText(tabs[i], marked[i + 1]);
        QList<TRibbonButton*> buttons;
        // Each page's buttons are marked together with the menu and tab texts, so they avoid
        // letters the tabs already use. With four tabs, top has five entries and button b takes
        // texts[5 + b].
        QStringList texts = top;
        for (TRibbonGroup* group : uirb->Page(tabs[i])->Groups()) {
            for (QWidget* control : group->Controls()) {
                auto* button = qobject_cast<TRibbonButton*>(control);
                if (button && !button->text().isEmpty()) {
                    buttons.append(button);
                    texts.append(button->text());
                }
            }
        }
        texts = WithMnemonics(texts);
        for (qsizetype b = 0; b < buttons.size(); ++b)
            buttons[b]->setText(texts[top.size() + b]);
    }
    const QFontMetrics metrics(font());
    // The min/max labels are measured with the window font and then replace the placeholder set in
    // uirbCommandCreate.
    const auto [minimum, maximum] =
        SpinnerLabels([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    uirb->Control<TRibbonSpinner>(QStringLiteral("Cmd_LblMin"))->SetText(minimum);
    uirb->Control<TRibbonSpinner>(QStringLiteral("Cmd_LblMax"))->SetText(maximum);
    for (const char* name : {"Cmd_GroupColor1", "Cmd_GroupColor2"})
        uirb->Control<TRibbonColourPicker>(QLatin1StringView(name))
            ->SetMoreColoursText(Text("MoreColours", "More colours..."));
    // The gallery and the filter list are rebuilt so their items show in the new language.
    FillLanguageGallery();
    LoadFileTypeFilters(uirb->Control<TRibbonComboBox>(QStringLiteral("Cmd_Filter")));
}

void TFrmTSCMain::uirbLoaded()
{
    // The first tick runs the start-up work once the window is up.
    tmr1->start();
    // The timer is started before InitPellSupport runs.
    InitPellSupport();
}

void TFrmTSCMain::RibbonToggled(unsigned id, bool checked)
{
    if (id == Cmd_autobackup || id == Cmd_Rbin) {
        // SwitchDeletionMode returns the state of both toggles and both are set, so one click can
        // change the other toggle too.
        const TDeletionToggles toggles = SwitchDeletionMode(fConfig, id, checked);
        SetRibbonChecked(*uirb, Cmd_autobackup, toggles.AutoBackupChecked);
        SetRibbonChecked(*uirb, Cmd_Rbin, toggles.RecycleChecked);
        return;
    }
    if (id == Cmd_Preview) {
        fConfig.preview = checked;
        ShowPreview(checked);
        return;
    }
    // All other toggles go through SwitchExclusiveToggle. An id it doesn't handle returns with
    // nothing changed; otherwise every item in result.Checked is set.
    const TExclusiveToggle result = SwitchExclusiveToggle(fConfig, id, checked);
    if (!result.Handled)
        return;
    for (const auto& [item, on] : result.Checked)
        SetRibbonChecked(*uirb, item, on);
    switch (result.FollowUp) {
    case tfApplyFontStep:
        lvfile->ApplyFontStep(fConfig.FontSize, font());
        lvfile->FitNarrowColumns();
        break;
    case tfApplySelectionRule:
        KeepOne();
        break;
    case tfNone:
        break;
    }
    const TExclusiveGroup* group = ExclusiveGroupOf(id);
    // After a change in the compare-mode or similarity group, both commands are relabelled,
    // because their second line shows the value in force.
    if (group == ExclusiveGroupOf(Cmd_ComSize) ||
        group == ExclusiveGroupOf(Item_Similarity_Normal)) {
        // The similarity belongs to the picture mode; both show what is in force.
        for (const unsigned shown : {Cmd_CMode, Cmd_Similarity}) {
            if (const TRibbonCommand* command = FindRibbonCommand(shown))
                uirbLoadResourceString(*command);
        }
        UpdateSelectionStatus();
    }
}

void TFrmTSCMain::RibbonSizeChanged()
{
    if (fBindingRibbon)
        return;
    const auto* minimum = uirb->Control<TRibbonSpinner>(QStringLiteral("Cmd_LblMin"));
    const auto* maximum = uirb->Control<TRibbonSpinner>(QStringLiteral("Cmd_LblMax"));
    const auto* minUnit = uirb->Control<TRibbonComboBox>(QStringLiteral("Cmd_CbbSize"));
    const auto* maxUnit = uirb->Control<TRibbonComboBox>(QStringLiteral("Cmd_Cbbsize1"));
    // Both value and unit pairs are read again on any change and handed to ApplySizeControls
    // together.
    ApplySizeControls(fConfig, minimum->Value(), minUnit->ComboBox()->currentIndex(),
                      maximum->Value(), maxUnit->ComboBox()->currentIndex());
}

void TFrmTSCMain::GroupColorChosen(unsigned id, const QColor& colour)
{
    (id == Cmd_GroupColor1 ? fConfig.GroupColor1 : fConfig.GroupColor2) = ConfigFromColor(colour);
    fModel->SetGroupColors(fConfig.GroupColor1, fConfig.GroupColor2);
    lvfile->viewport()->update();
}

void TFrmTSCMain::FillLanguageGallery()
{
    auto* gallery = uirb->Control<TRibbonGallery>(QStringLiteral("Cmd_language"));
    if (!gallery)
        return;
    // The items are rebuilt from fLanguageList and the current language. If no item is checked,
    // the marked index stays -1.
    fLanguageItems = LanguageGalleryItems(fLanguageList, fConfig.Lang);
    gallery->Clear();
    int marked = -1;
    for (const TLanguageGalleryItem& item : fLanguageItems) {
        const int index = gallery->AddItem(item.Label, LanguageMarkIcon(item.Checked));
        if (item.Checked)
            marked = index;
    }
    gallery->SetMarked(marked);
}

void TFrmTSCMain::LanguageChosen(int index)
{
    // Indexes outside fLanguageItems are ignored.
    if (index < 0 || index >= fLanguageItems.size())
        return;
    // If ChangeLanguage fails, the window is neither relabelled nor the advice shown.
    if (!ChangeLanguage(fConfig, LanguageTables(), fLanguageList, fLanguageItems[index].Label))
        return;
    localize();
    ShowMessageDlg(mtInformation, ChangeLanguageAdvice(), Buttons({mbOK}));
}

TDispatchResult TFrmTSCMain::RibbonExecute(unsigned id)
{
    // Clearing ticks and choosing the backup folder are handled here. Every other id goes to
    // fActions, and its result is returned.
    if (id == Cmd_SelectNone) {
        ClearAllChecks();
        return drDone;
    }
    if (id == cmd_browser) {
        cmd_browserClick();
        return drDone;
    }
    return fActions.Dispatch(id);
}

void TFrmTSCMain::ClearAllChecks()
{
    ::ClearAllChecks(fRows);
    // After the rows lose their ticks, the model is told and the delete button is updated.
    fModel->ChecksChanged();
    UpdateDeleteButton();
}

void TFrmTSCMain::cmd_browserClick()
{
    const QString folder = PickBackupFolder(fConfig.backPath);
    // A cancelled dialog returns an empty path and leaves backPath unchanged.
    if (folder.isEmpty())
        return;
    fConfig.backPath = folder;
    // The combo box is updated only if the ribbon has one.
    if (auto* shown = uirb->Control<TRibbonComboBox>(QStringLiteral("Cmd_backupto")))
        shown->ComboBox()->setEditText(folder);
}

QString TFrmTSCMain::PickBackupFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, QString(), start);
}

void TFrmTSCMain::ShowRestoreDialog()
{
    TfrmBackup restore(fConfig.backPath, this);
    // The dialog is given the link journals from the data folder along with the log path.
    restore.SetLinkJournals(TLinkJournal::FolderIn(fConfig.DataPath), fConfig.LogPath);
    restore.exec();
}

void TFrmTSCMain::ShowExclusionDialog()
{
    TfrmDFSettings exclusions(fConfig, this);
    exclusions.exec();
}

void TFrmTSCMain::ExportResults(int kind)
{
    // The column headers are translated at the time of the call. The kind arrives as the int bound
    // in BindActions.
    ExportResultsToFile(this, static_cast<TExportKind>(kind), ExportRowsOf(fRows),
                        {Text("FileName", "Name"), Text("FileSize", "Size"),
                         Text("LastDate", "Date Modified"), Text("CreateDate", "Date Created")});
}

void TFrmTSCMain::PrintResults()
{
    ::PrintResults(this, *lvfile);
}

void TFrmTSCMain::ShowAboutDialog()
{
    TfrmAbout about(fConfig, this);
    about.exec();
}

bool TFrmTSCMain::OpenLink(const QString& address)
{
    return OpenDocument(address);
}
