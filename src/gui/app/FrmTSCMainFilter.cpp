// The file-type filters: the ribbon's gallery, the include patterns it sets and the refill of
// the shown result.
#include "app/MessageRelay.h"
#include "app/OperationLog.h"
#include "app/RibbonIcons.h"
#include "app/ScanSummary.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "review/FilterThread.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/RibbonComboBox.h"
#include "search/SearchHolper.h"
#include "ui/FileTypeIcon.h"
#include "ui/OrbWindowHint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QString FilterTitle(const TFilterOpt& filter)
{
    return Translate(QStringLiteral("Message"), filter.TranName(), filter.DefaultTitle());
}

// The chosen entry, or -1 when the text is the user's own.
int SelectedEntry(const QComboBox& box)
{
    const int index = box.currentIndex();
    return index >= 0 && box.itemText(index) == box.currentText() ? index : -1;
}

} // namespace

void TFrmTSCMain::LoadFileTypeFilters(TRibbonComboBox* gallery)
{
    if (!gallery)
        return;
    QComboBox* box = gallery->ComboBox();
    if (!wht1) {
        wht1 = new TOrbWindowHint(this);
        wht1->setObjectName(QStringLiteral("wht1"));
        wht1->SetFormRound(4);
        wht1->SetDrawInterval(200);
        fFilterRelay = std::make_shared<TMessageRelay>(
            [](const TWindowMessage&) -> qintptr { return 0; },
            [this](const TWindowMessage& message) -> qintptr {
                return message.Msg == WM_FILTERREFILL ? FilterRefill(message) : 0;
            });
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The user's choices only: filling the gallery must not change the patterns.
        connect(box, &QComboBox::activated, this,
                [this, gallery] { ApplyFileTypeFilter(gallery); });
        connect(box->lineEdit(), &QLineEdit::returnPressed, this,
                [this, gallery] { ApplyFileTypeFilter(gallery); });
    }
    // A language change reloads the titles; the entry or the typed text stays.
    const int selected = SelectedEntry(*box);
    const QString typed = box->currentText();

    fFilters = LoadFileTypeFilterList(fConfig.DataPath, apppath);

    const QSignalBlocker quiet(box);
    const QIcon builtIn = RibbonCommandIcon(QStringLiteral("GroupFilter"));
    box->clear();
    for (const TFilterOpt& filter : fFilters)
        box->addItem(FileTypeIcon(filter.icon(), builtIn), FilterTitle(filter));
    if (selected >= 0 && selected < box->count())
        box->setCurrentIndex(selected);
    else if (!typed.isEmpty())
        box->setEditText(typed);
    else if (box->count() > 0)
        box->setCurrentIndex(0);
    // A title longer than the box shows its start, not its end.
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
}

QString TFrmTSCMain::FilterChoiceTitle(const TFilterChoice& choice) const
{
    // The status names what narrowed the list: the typed patterns, or every file when cleared.
    if (choice.Patterns.isEmpty())
        return Translate(QStringLiteral("Message"), QStringLiteral("FilterAllFiles"),
                         QStringLiteral("All files"));
    if (choice.Typed)
        return choice.Patterns.join(QStringLiteral("; "));
    return choice.Index < fFilters.size() ? FilterTitle(fFilters[choice.Index]) : QString();
}

void TFrmTSCMain::ApplyFileTypeFilter(TRibbonComboBox* gallery)
{
    const QComboBox* box = gallery->ComboBox();
    const TFilterChoice choice =
        ChooseFileTypeFilter(fFilters, box->currentText(), SelectedEntry(*box));
    fConfig.includeKeywords = choice.Patterns;
    const TDuplicateResult* result = fSearchHolper->DuplicateResult();
    // While a scan or a removal works on the rows, the choice waits for the next scan.
    if (fScanRunning || fRemovalRunning ||
        !FilterNeedsRefill(choice.Patterns, curFilters, result && !result->isEmpty()))
        return;
    curFilters = choice.Patterns.join(QLatin1Char('\n'));
    fFilterTitle = FilterChoiceTitle(choice);
    // The refill below takes the searched text along; an older search's answer is stale.
    StopResultSearch();
    fListedPatterns = choice.Patterns;
    wht1->SetHintInfo(Translate(QStringLiteral("message"), QStringLiteral("filtering"),
                                QStringLiteral("Please wait..")));
    fFilterThread = std::make_shared<TFilterThread>(*result, choice.Patterns, SearchedText(),
                                                    fFilterRelay->Port(), wht1->HintHandle());
    fFilterThread->start();
    wht1->ShowWinHint(-1, -1, true);
}

qintptr TFrmTSCMain::FilterRefill(const TWindowMessage& message)
{
    ListShownGroups(*reinterpret_cast<const QList<int>*>(message.LParam), false);
    stat1->SetText(FormatText(Text("FilterShown", "%s: Found %s, a total of %s"),
                              {fFilterTitle, CountedGroupsText(fRows.FCount),
                               CountedFilesText(static_cast<qint64>(fRows.RowCount()))}));
    return 1;
}
