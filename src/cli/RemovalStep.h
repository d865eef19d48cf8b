#pragma once

#include "review/ResultRows.h"
#include "ScanOptions.h"

#include <QSet>

// Ticks the rows by the options' keep rule; the ticked files, for the output.
QSet<PDuplicateFile> SelectFiles(TResultRows& rows, const TScanOptions& options);
// Removes the ticked files as the options say, after asking unless --yes. Returns the exit
// status: 0 when everything asked for was removed (or nothing was asked), 1 otherwise.
int RemoveSelectedFiles(TResultRows& rows, const TScanOptions& options);

struct TLinkCounts
{
    int Linked = 0;
    int Refused = 0;
    qint64 BytesFreed = 0;
};
// Replaces the ticked files by links as the options say, after asking unless --yes; the
// counts go to the statistics. Returns 0 when every ticked file was replaced, 1 otherwise.
int LinkSelectedFiles(TResultRows& rows, const TScanOptions& options, TLinkCounts* counts);
