#pragma once

#include "DeletionJob.h"
#include "review/ResultRows.h"

#include <QList>
#include <QSet>
#include <QStringList>

// Unticks every group that would be left without a copy: all of its rows are ticked, or, with
// `checkFiles`, none of its unticked files is still there as the scan found it. A file under a
// protected folder stays even when ticked, so it keeps its group's copy. Returns the file
// names of each group it unticked.
QList<QStringList> UntickGroupsWithoutKeptCopy(TResultRows& rows, bool checkFiles,
                                               const QStringList& protectedFolders = {});
// How many groups the ticks would leave without a copy, by the same rules; nothing changes.
// `ticked` receives the ticked rows of those groups, which the job keeps.
int CountGroupsWithoutKeptCopy(const TResultRows& rows, bool checkFiles,
                               const QStringList& protectedFolders = {},
                               QSet<PFileData>* ticked = nullptr);
// The copies each group keeps: its files that are not in `checked`.
TKeptCopies CollectKeptCopies(const TResultRows& rows, const TCheckedFiles& checked);
