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
};

// Unticks every row.
void ClearAllChecks(TResultRows& rows);
// Ticks every row but one per group: the newest or oldest by creation or modification time;
// among equal times, and for any other rule number, the first row of the group. Returns
// whether a row is ticked (the Delete button's state); an empty list is left alone. A file
// under one of `protectedFolders` is never ticked: its group keeps it and the rest are ticked.
bool ApplySelectionRule(TResultRows& rows, int rule, const QStringList& protectedFolders = {});
