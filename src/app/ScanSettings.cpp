#include "ScanSettings.h"

#include "config/LanguageTables.h"

TScanSettings ScanSettingsFor(int compareMode, qint64 minSize, qint64 maxSize)
{
    // Digest modes skip empty files: every empty file has the same digest, and that group is
    // the empty-files mode's job.
    const qint64 fromOneByte = minSize <= 0 ? 1 : minSize;
    switch (compareMode) {
    case 0:
        return {true, dtFileName, minSize, maxSize};
    case 1:
        return {true, dtMd5Part, fromOneByte, maxSize};
    case 2:
        return {true, dtMd5, fromOneByte, maxSize};
    case 3:
        return {true, dtDataSize, 0, 0};
    default:
        return {};
    }
}

bool IsImpossibleSizeRange(qint64 minSize, qint64 maxSize)
{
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
    default:
        return {};
    }
}
