#pragma once

#include "review/ResultRows.h"
#include "ScanOptions.h"

#include <QSet>

// Ticks the rows by the options' keep rule; the ticked files, for the output.
QSet<PDuplicateFile> SelectFiles(TResultRows& rows, const TScanOptions& options);
// Removes the ticked files as the options say, after asking unless --yes. Returns the exit
// status: 0 when everything asked for was removed (or nothing was asked), 1 otherwise.
int RemoveSelectedFiles(TResultRows& rows, const TScanOptions& options);
