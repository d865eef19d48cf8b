/*
 * Maps a compare mode to a search type and size range, raising a lower bound of zero or less to 1
 * in the digest and picture modes.
 */
#include "ScanRequest.h"

bool ScanRequestForCompareMode(int compareMode, qint64 minSize, qint64 maxSize,
                               TScanRequest* request)
{
    switch (compareMode) {
    case 0:
        *request = {dtFileName, minSize, maxSize};
        return true;
    case 1:
        // Empty files all share one digest; the digest modes leave them out.
        *request = {dtMd5Part, minSize <= 0 ? 1 : minSize, maxSize};
        return true;
    case 2:
        *request = {dtMd5, minSize <= 0 ? 1 : minSize, maxSize};
        return true;
    case 3:
        *request = {dtDataSize, 0, 0};
        return true;
    case 4:
        *request = {dtDataSize, minSize, maxSize};
        return true;
    case 5:
        *request = {dtSimilarImage, minSize <= 0 ? 1 : minSize, maxSize};
        return true;
    default:
        return false;
    }
}
