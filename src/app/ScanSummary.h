#pragma once

#include <QString>

// The line that sums up a finished scan, in the user's language; the seconds pick the form for
// one or for many.
QString ScanSummaryText(qint64 groups, qint64 files, qint64 seconds);
