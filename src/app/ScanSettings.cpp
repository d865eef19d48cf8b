/*
 * Maps the stored compare mode and size bounds to scan settings through ScanRequestForCompareMode,
 * checks whether a size range can hold any size, and names a mode for the menu.
 */
#include "ScanSettings.h"

#include "config/LanguageTables.h"
#include "search/ScanRequest.h"

TScanSettings ScanSettingsFor(int compareMode, qint64 minSize, qint64 maxSize)
{
    TScanRequest request;
    // A mode that the request builder rejects yields the default settings, whose Valid is false.
    if (!ScanRequestForCompareMode(compareMode, minSize, maxSize, &request))
        return {};
    // The sizes are read back from the request, not copied from the arguments, so whatever bounds
    // the mode sets are kept.
    return {true, request.Mode, request.BeginSize, request.EndSize};
}

bool IsImpossibleSizeRange(qint64 minSize, qint64 maxSize)
{
    // -1 on either side means unbounded, so (-1, 5) and (10, -1) are never impossible, while (10,
    // 5) is.
    return minSize >= 0 && maxSize >= 0 && maxSize < minSize;
}

QString CompareModeText(int compareMode)
{
    switch (compareMode) {
    case 0:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdFileName"),
                         QStringLiteral("Match Name and Size (Fastest)"));
    case 1:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdHashPart"),
                         QStringLiteral("Partial match (Fast)"));
    case 2:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdHash"),
                         QStringLiteral("Exact match (Slow)"));
    case 3:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdEmpty"),
                         QStringLiteral("Empty files"));
    case 4:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdSize"),
                         QStringLiteral("Size only"));
    case 5:
        return Translate(QStringLiteral("Message"), QStringLiteral("mdSimilarImage"),
                         QStringLiteral("Similar pictures"));
    // Any other number gives an empty name.
    default:
        return {};
    }
}
