// Search in the result: the field above the list that narrows the shown groups to those with a
// file whose path holds the typed text, and the row menu's keep entries.
#include "app/ScanSummary.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "review/FilterThread.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/SelectionRules.h"
#include "search/SearchHolper.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QShortcut>
#include <QThread>
#include <QTimer>

namespace {

// Typing waits this long for the next key before the groups are searched.
constexpr int kSearchDelayMs = 150;

} // namespace

// Each key press restarts the single-shot timer, so the groups are searched only once typing has
// paused for kSearchDelayMs. Escape clears the field, and that change starts a search too, with
// the empty text.
void TFrmTSCMain::BuildResultSearch(QBoxLayout* column)
{
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 6);
    row->addWidget(edSearch);
    column->addLayout(row);

    tmrSearch = new QTimer(this);
    tmrSearch->setSingleShot(true);
    tmrSearch->setInterval(kSearchDelayMs);
    connect(tmrSearch, &QTimer::timeout, this, &TFrmTSCMain::StartResultSearch);
    // qOverload<> picks QTimer::start() without an argument, so the interval set above is kept.
    connect(edSearch, &QLineEdit::textChanged, tmrSearch, qOverload<>(&QTimer::start));

    auto* clear = new QAction(edSearch);
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    // With WidgetShortcut, Escape clears the field only while the field has the focus.
    clear->setShortcutContext(Qt::WidgetShortcut);
    edSearch->addAction(clear);
    connect(clear, &QAction::triggered, edSearch, &QLineEdit::clear);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        edSearch->setFocus(Qt::ShortcutFocusReason);
        edSearch->selectAll();
    });
}

void TFrmTSCMain::LocalizeResultSearch()
{
    edSearch->setAccessibleName(Text("SearchResults", "Search results"));
    edSearch->setPlaceholderText(
        Text("SearchResultsHint", "Search the paths of the result (Ctrl+F)"));
}

QString TFrmTSCMain::SearchedText() const
{
    return edSearch ? edSearch->text() : QString();
}

void TFrmTSCMain::StartResultSearch()
{
    // Stopping first joins any older worker before fSearchJob is replaced.
    StopResultSearch();
    const TDuplicateResult* result = fSearchHolper ? fSearchHolper->DuplicateResult() : nullptr;
    // The rows belong to the scan or the removal while they work; the scan's end searches anew.
    if (fScanRunning || fRemovalRunning || !result || result->isEmpty())
        return;
    // This is read after StopResultSearch has raised the counter, so a later stop or start makes
    // the worker's check return true and its answer stale.
    const int generation = fSearchGeneration.load();
    const QStringList patterns = fListedPatterns;
    const QString text = SearchedText();
    // The patterns and the text are copied into the worker, so it reads neither the field nor
    // fListedPatterns.
    fSearchJob.reset(QThread::create([this, result, patterns, text, generation] {
        QList<int> shown = ShownGroups(*result, patterns, text, [this, generation] {
            return fSearchGeneration != generation;
        });
        // The answer is queued to the window's thread, which is where the rows are changed.
        QMetaObject::invokeMethod(
            this, [this, generation, shown] { ResultSearchDone(generation, shown); },
            Qt::QueuedConnection);
    }));
    fSearchJob->start();
}

void TFrmTSCMain::StopResultSearch()
{
    // Raising the counter lets the running worker stop early, and it makes ResultSearchDone drop
    // any answer already queued. The wait keeps the thread object from being destroyed while it
    // still runs.
    ++fSearchGeneration;
    if (fSearchJob)
        fSearchJob->wait();
    fSearchJob.reset();
}

void TFrmTSCMain::ResultSearchDone(int generation, const QList<int>& shown)
{
    // A stale answer is ignored, and so is one that arrives while a scan or a removal owns the
    // rows.
    if (generation != fSearchGeneration || fScanRunning || fRemovalRunning)
        return;
    ListShownGroups(shown, true);
    const QString text = SearchedText();
    const QString groups = CountedGroupsText(fRows.FCount);
    const QString files = CountedFilesText(static_cast<qint64>(fRows.RowCount()));
    if (!text.isEmpty()) {
        stat1->SetText(FormatText(Text("SearchShownCounted", "\"%s\": %s, a total of %s"),
                                  {text, groups, files}));
        return;
    }
    // Without a searched text, the status names the file filter's title, or "All files" when no
    // patterns narrowed the list.
    const QString title =
        fListedPatterns.isEmpty() ? Text("FilterAllFiles", "All files") : fFilterTitle;
    stat1->SetText(
        FormatText(Text("FilterShown", "%s: Found %s, a total of %s"), {title, groups, files}));
}

void TFrmTSCMain::ListShownGroups(const QList<int>& shown, bool keepTicks)
{
    const TDuplicateResult* result = fSearchHolper->DuplicateResult();
    // Ticks are remembered by file record rather than by row, because the rows are built anew. For
    // example, if file A is ticked and listed again, its row is ticked again, while rows not in
    // the set come unticked.
    QSet<PDuplicateFile> ticked;
    for (size_t i = 0; keepTicks && i < fRows.RowCount(); ++i) {
        if (fRows.Row(i)->Checked)
            ticked.insert(fRows.Row(i)->FileData);
    }
    fModel->BeginFill();
    fRows.ClearResultList();
    fRows.FCount = 0;
    for (const int index : shown) {
        // Indices past the end of the result are skipped.
        if (result && index < result->size())
            fRows.AddResultGroup(result->at(index), false);
    }
    // With no remembered ticks, the new rows keep whatever ticks AddResultGroup gave them.
    for (size_t i = 0; !ticked.isEmpty() && i < fRows.RowCount(); ++i)
        fRows.Row(i)->Checked = ticked.contains(fRows.Row(i)->FileData);
    fModel->EndFill();
    UpdateDeleteButton();
    UpdateSelectionStatus();
    lvfile->viewport()->update();
}

size_t TFrmTSCMain::SelectedListRow() const
{
    // The view's line is mapped to its row object and then looked up by a linear search. If
    // nothing is selected, RowCount is returned, which callers treat as no row.
    const int line = SelectedRow();
    const PFileData target = line >= 0 ? fModel->Row(line) : nullptr;
    for (size_t i = 0; target && i < fRows.RowCount(); ++i) {
        if (fRows.Row(i) == target)
            return i;
    }
    return fRows.RowCount();
}

void TFrmTSCMain::KeepThisOne()
{
    const size_t row = SelectedListRow();
    if (fRemovalRunning || row >= fRows.RowCount())
        return;
    ::KeepThisOne(fRows, row, fConfig.protectPath);
    fModel->ChecksChanged();
    UpdateDeleteButton();
}

void TFrmTSCMain::KeepAllInFolder()
{
    const size_t row = SelectedListRow();
    if (fRemovalRunning || row >= fRows.RowCount())
        return;
    // The folder is the path of the row's file, so "/a/b/c.txt" gives "/a/b".
    const QString folder = QFileInfo(fRows.Row(row)->FileData->FileName()).path();
    ::KeepAllInFolder(fRows, folder, fConfig.protectPath);
    fModel->ChecksChanged();
    UpdateDeleteButton();
}
