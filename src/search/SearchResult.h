#pragma once

#include "DuplicateFile.h"
#include "FileRecordStore.h"

// The groups of one search and the store that owns their records.
struct TSearchResult
{
    TFileRecordStore Store;
    TDuplicateResult Groups;
};
