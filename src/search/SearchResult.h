#pragma once

#include "DuplicateFile.h"
#include "FileRecordStore.h"
#include "SkippedPaths.h"

#include <vector>

// The groups of one search and the store that owns their records.
struct TSearchResult
{
    TFileRecordStore Store;
    TDuplicateResult Groups;
    TDuplicateType Mode = dtFileName; // how the groups were compared
    bool Stopped = false;             // the search ended early: copies may be missing
    // What the search could not look at; a result with entries here may miss copies.
    TSkippedPaths Skipped;
    // Every file the walk recorded, in walk order, empty ones too; kept only when folders are
    // to be compared (see TSearchHolper::SetKeepListedFiles).
    std::vector<PDuplicateFile> Listed;
};
