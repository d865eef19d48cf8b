#pragma once

#include <QString>

// The line that sums up a finished scan, in the user's language; each number picks the form for
// one or for many on its own.
QString ScanSummaryText(qint64 groups, qint64 files, qint64 seconds);
// "1 group of duplicates", "2 groups of duplicates": the pieces the filter and search lines share.
QString CountedGroupsText(qint64 groups);
QString CountedFilesText(qint64 files);
