// The folder view beside the file list: equal folders and folders inside others.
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
    lvfolders->Fill(CompareFolders(*result));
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
        if (RemoveEmptiedFolder(*result, *folder))
            lvfolders->RemoveFolder(folder);
    }
}
