/*
 * Saves the duplicate list to a result file and opens one again, each through a file dialog.
 * Opening reads and rechecks the file, clears the current list, hands the result to the search
 * holper, then refills the rows with the saved ticks and changed-file marks and rewrites the
 * status line. Saving collects the groups as the list now shows them and the ticked files, adds
 * the current search settings from the config, and writes them out. A file can't be opened while a
 * scan, a removal or a result search is busy.
 */
#include "app/StartArguments.h"
#include "app/StatusLabel.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "gui/review/ResultListView.h"
#include "gui/review/ResultModel.h"
#include "review/ReopenedResult.h"
#include "search/SearchHolper.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The window's compare mode a saved result was made with, for the status line.
int CompareModeOf(TDuplicateType mode, qint64 maxSize)
{
    // Maps the saved duplicate type to the window's compare-mode index. dtDataSize splits on the
    // saved maximum: MaxSize 0 gives 3, and MaxSize 1048576 gives 4.
    switch (mode) {
    case dtFileName:
        return 0;
    case dtMd5Part:
        return 1;
    case dtMd5:
        return 2;
    case dtDataSize:
        return maxSize == 0 ? 3 : 4;
    case dtSimilarImage:
        return 5;
    }
    // Any type not listed falls back to 2, the same index as dtMd5.
    return 2;
}

} // namespace

QStringList TFrmTSCMain::ResultFilesIn(const QStringList& paths)
{
    return ResultFilesFromArguments(paths);
}

QString TFrmTSCMain::PickResultFile(bool forSaving)
{
    // The same filter serves both dialogs; an empty returned path means the user cancelled.
    const QString filter = Text("ResultFileFilter", "Twinscout results (*.tsresult)");
    if (!forSaving)
        return QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), filter);
    QString path = QFileDialog::getSaveFileName(this, QString(), QDir::homePath(), filter);
    // Only a saved name with no suffix gets kResultFileSuffix, so "dupes" gets it added, while a
    // name that already ends in ".txt" is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(kResultFileSuffix);
    return path;
}

void TFrmTSCMain::OpenResultClick()
{
    const QString path = PickResultFile(false);
    if (!path.isEmpty())
        OpenResultFile(path);
}

void TFrmTSCMain::SaveResultClick()
{
    // An empty list is refused before any dialog opens.
    if (fRows.RowCount() == 0) {
        ShowMessageDlg(mtInformation, Text("ResultNothingToSave", "There is no result to save."),
                       Buttons({mbOK}));
        return;
    }
    const QString path = PickResultFile(true);
    if (!path.isEmpty())
        SaveResultFile(path);
}

bool TFrmTSCMain::OpenResultFile(const QString& path)
{
    // The running job owns the records the rows point at.
    if (fScanRunning || fRemovalRunning || fSearchHolper->IsBusy())
        return false;
    TSavedResult saved;
    QString error;
    // If the read fails, the error is shown and the current list is left as it was.
    if (!ReadResultFile(path, &saved, &error)) {
        ShowMessageDlg(mtError, error, Buttons({mbOK}));
        return false;
    }
    const TReopenCounts counts = ReverifySavedResult(saved);
    StopResultSearch();
    fListedPatterns.clear();
    ClearResultList();
    // The mode is taken before saved.Result is moved into the search holper, because the
    // moved-from pointer can't be read after that.
    const TDuplicateType mode = saved.Result->Mode;
    // When adoption fails, the old list has already been cleared.
    if (!fSearchHolper->AdoptResult(std::move(saved.Result)))
        return false;
    fScanStopped = fSearchHolper->WasStopped();
    // The saved maximum size picks between modes 3 and 4, as in CompareModeOf.
    fResultMode = CompareModeOf(mode, saved.Search.MaxSize);
    // Shown as saved: the groups in their order, with their ticks.
    fModel->BeginFill();
    fRows.FillResultList(*fSearchHolper->DuplicateResult(), false);
    // Ticks are matched by the FileData pointer, so any row whose file is not in the saved set
    // ends up unticked.
    for (size_t i = 0; i < fRows.RowCount(); ++i)
        fRows.Row(i)->Checked = saved.Ticked.contains(fRows.Row(i)->FileData);
    fModel->SetChangedFiles(saved.Changed);
    fModel->EndFill();
    QString status = ReopenSummaryText(fRows.FCount, counts);
    if (fScanStopped)
        status += QLatin1Char(' ') + Text("SearchStopped", "(incomplete: the search was stopped)");
    stat1->SetText(status);
    // The exact-match offer belongs only to a fresh scan, so it is hidden for a reopened result.
    btnExactMatch->hide();
    UpdateDeleteButton();
    UpdateSelectionStatus();
    lvfile->viewport()->update();
    return true;
}

bool TFrmTSCMain::SaveResultFile(const QString& path)
{
    // What the list shows, in its order: removed files and filtered groups stay out.
    TSearchResult shown;
    const TSearchResult* found = fSearchHolper->SearchResult();
    // If there is no search result, the mode written is dtMd5.
    shown.Mode = found ? found->Mode : dtMd5;
    shown.Stopped = fScanStopped;
    QSet<const TDuplicateFile*> ticked;
    // GroupEnd returns the index just past a group, so each pass handles one whole group. A group
    // is appended even when every row in it was skipped as deleted.
    for (size_t first = 0; first < fRows.RowCount();) {
        const size_t end = fRows.GroupEnd(first);
        TDuplicateGroup group;
        for (size_t i = first; i < end; ++i) {
            const PFileData row = fRows.Row(i);
            if (row->deleted)
                continue;
            group.append(row->FileData);
            if (row->Checked)
                ticked.insert(row->FileData);
        }
        shown.Groups.append(group);
        first = end;
    }
    TResultSearch search;
    search.Folders = fConfig.includePath;
    search.ExcludeFolders = fConfig.excludePathCustom;
    search.ExcludeNames = fConfig.excludeKeywordsCustom;
    search.IncludeNames = fConfig.includeKeywords;
    search.MinSize = fConfig.MinSize;
    search.MaxSize = fConfig.MaxSize;
    // Only the patterns the list was filtered by are stored, joined with ';'.
    search.Filter = fListedPatterns.join(QLatin1Char(';'));
    QString error;
    // On failure the path and the writer's error go into one message, and the status line keeps
    // its old text.
    if (!WriteResultFile(path, shown, search, ticked, &error)) {
        ShowMessageDlg(mtError,
                       FormatText(Text("ResultNotSaved", "The result could not be saved to %s: %s"),
                                  {path, error}),
                       Buttons({mbOK}));
        return false;
    }
    stat1->SetText(FormatText(Text("ResultSavedTo", "The result was saved to %s."), {path}));
    return true;
}
