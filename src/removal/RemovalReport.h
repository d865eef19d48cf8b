#pragma once

#include "DeletionJob.h"
#include "RemovalSummary.h"

#include <functional>

// The status line after a removal, one sentence: "12 files moved to the trash; 2 kept: 1 last
// copy of its group, 1 changed since the scan."
QString RemovalStatusText(TRemovalWay way, int removed, const TRemovalSummary& summary);
// "<text>; 2 kept: 1 changed since the scan, 1 in use; 1 failed." for what the summary holds.
QString WithKeptPhrases(QString text, const TRemovalSummary& summary);
// What stayed, reason by reason with a few of its files, kept files before failures; empty when
// every ticked file went. `showPath` spells a path for where the text goes; `failedHeading`
// replaces "Could not be removed:" for jobs that do something else with the files.
QString RemovalReportText(const TRemovalSummary& summary,
                          const std::function<QString(const QString&)>& showPath = {},
                          const QString& failedHeading = {});
