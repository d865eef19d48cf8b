#pragma once

#include "search/DuplicateFile.h"

#include <QString>
#include <QtGlobal>

// What a scan searches for, worked out from the compare mode and size range of the settings.
struct TScanSettings
{
    bool Valid = false; // false: the compare mode names no search, so none is started
    TDuplicateType Mode = dtFileName;
    qint64 MinSize = -1;
    qint64 MaxSize = -1;
};

// 0 name and size, 1 partial digest, 2 full digest (both from 1 byte on), 3 empty files,
// 4 size only over the range, 5 similar pictures. 4 and 5 came last: a build that predates it reads
// it as no search and starts none, shows no mode name and no checked mode, and writes the number
// back unchanged.
TScanSettings ScanSettingsFor(int compareMode, qint64 minSize, qint64 maxSize);

// True when the range holds no size at all: both bounds set (-1 is none) and the largest below
// the smallest. Such a scan would look at every file and find nothing, so it is refused.
bool IsImpossibleSizeRange(qint64 minSize, qint64 maxSize);

// The compare mode's name in the user's language, as the ribbon's compare-mode menu shows it;
// empty for a mode that names no search.
QString CompareModeText(int compareMode);
