#pragma once

#include "review/ResultFile.h"
#include "ScanOptions.h"

#include <QSet>
#include <QStringList>

// Runs "twinscout-cli open": lists a saved result as the disks hold it now and acts on it with
// the checks of a scan's removal. Returns the exit status.
int RunOpenCommand(const QStringList& arguments);

// What the options asked the search for, to be kept with its result.
TResultSearch ResultSearchOf(const TScanOptions& options, const QStringList& folders);
// Writes the result with `ticked` as its ticks; false after saying why not.
bool SaveResult(const QString& path, const TSearchResult& result, const TResultSearch& search,
                const QSet<PDuplicateFile>& ticked);
