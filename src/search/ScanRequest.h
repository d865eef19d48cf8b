#pragma once

#include "DuplicateFile.h"

// The mode and size range a scan passes to the search, derived from the configured compare
// mode (0 name and size, 1 partial digest, 2 full digest, 3 empty files, 4 size only, 5 similar
// pictures).
struct TScanRequest
{
    TDuplicateType Mode = dtFileName;
    qint64 BeginSize = -1;
    qint64 EndSize = -1;
};

// False for a compare mode outside 0..5: no search is started then.
bool ScanRequestForCompareMode(int compareMode, qint64 minSize, qint64 maxSize,
                               TScanRequest* request);
