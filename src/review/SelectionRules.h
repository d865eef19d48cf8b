#pragma once

#include <QStringList>

class TResultRows;

// The rule numbers of the "keep" setting: which file of each group stays unticked.
enum TKeepRule : int
{
    krNewestCreated = 1,
    krOldestCreated = 2,
    krNewestModified = 4,
    krOldestModified = 5,
    // For similar pictures: the most pixels, then the largest file, then the oldest modified.
    krBestPicture = 6,
};

// Unticks every row.
void ClearAllChecks(TResultRows& rows);
// Ticks every row but one per group: the newest or oldest by creation or modification time;
// among equal times, and for any other rule number, the first row of the group. Returns
// whether a row is ticked (the Delete button's state); an empty list is left alone. A file
// under one of `protectedFolders` is never ticked: its group keeps it and the rest are ticked.
bool ApplySelectionRule(TResultRows& rows, int rule, const QStringList& protectedFolders = {});
// The row menu's "Keep this one": unticks row `row` and ticks the other files of its group.
// Returns whether a row is ticked; a row number past the list changes nothing.
bool KeepThisOne(TResultRows& rows, size_t row, const QStringList& protectedFolders = {});
// The row menu's "Keep all in this folder": in every group with a file right in `folder` (not
// below it), those files are unticked and the others ticked, so a group lying wholly there
// keeps all of it; a group without a file there keeps its ticks. Returns whether a row is
// ticked. Under both, a file under one of `protectedFolders` is never ticked.
bool KeepAllInFolder(TResultRows& rows, const QString& folder,
                     const QStringList& protectedFolders = {});
