#pragma once

#include "review/ResultRows.h"
#include "search/DuplicateFile.h"

#include <QList>

// The rows whose file lies in `folder` or below it: what ticking the folder ticks. Rows of
// removed files are left out.
QList<int> RowsInFolder(const TResultRows& rows, const TFolderEntry& folder);
