#pragma once

#include "ResultFile.h"

// What opening a saved result found on the disks.
struct TReopenCounts
{
    int Gone = 0;    // members no longer there as the file that was saved
    int Changed = 0; // members still there whose size or times differ
};

// Looks at every member again, never through a link. A member that is gone, is no longer a
// regular file, or is another file now (device or inode) leaves its group; one whose size,
// modification or change time differ stays, listed in `saved.Changed`. Groups left with one
// member leave the result, and so do their ticks.
TReopenCounts ReverifySavedResult(TSavedResult& saved);

// "Opened 12 groups; 3 files gone, 2 changed since the result was saved."
QString ReopenSummaryText(qint64 groups, const TReopenCounts& counts);
