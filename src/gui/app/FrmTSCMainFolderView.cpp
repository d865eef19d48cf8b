// The folder view beside the file list: equal folders and folders inside others.
#include "app/OperationLog.h"
#include "app/ScanSettings.h"
#include "config/TextFormat.h"
#include "folders/EmptiedFolders.h"
#include "folders/FolderComparison.h"
#include "folders/FolderRows.h"
#include "FrmTSCMain.h"
#include "review/FolderView.h"
#include "review/ResultModel.h"
#include "search/SearchHolper.h"

void TFrmTSCMain::ShowFolderComparison()
{
    const TSearchResult* result = fSearchHolper ? fSearchHolper->SearchResult() : nullptr;
    // A stopped scan may lack copies: no folder is called equal on its word.
    if (!result || result->Stopped || fScanStopped) {
        lvfolders->clear();
        return;
    }
    if (result->Mode != dtMd5) {
        lvfolders->ShowNote(FormatText(
            Text("FoldersNeedExactMatch", "Folders are compared after a scan in the mode %s."),
            {CompareModeText(2)}));
        return;
    }
    const TFolderComparison comparison = CompareFolders(*result);
    if (comparison.Equal.isEmpty() && comparison.Contained.isEmpty())
        lvfolders->ShowNote(Text("NoDuplicateFolders", "No duplicate folders found"));
    else
        lvfolders->Fill(comparison);
}

void TFrmTSCMain::FolderTicked(const TFolderEntry* folder, bool ticked)
{
    if (!folder || fRemovalRunning || fScanRunning)
        return;
    fModel->SetRowsChecked(RowsInFolder(fRows, *folder), ticked);
}

void TFrmTSCMain::RemoveEmptiedFolders()
{
    const TSearchResult* result = fSearchHolper ? fSearchHolper->SearchResult() : nullptr;
    if (!result)
        return;
    for (const TFolderEntry* folder : lvfolders->TickedFolders()) {
        if (RemoveEmptiedFolder(*result, *folder)) {
            // The folder's own line, after its files' lines, so the log tells all that went.
            if (fLog)
                fLog->AddLog(folder->Path(), true);
            lvfolders->RemoveFolder(folder);
        }
    }
}
