/*
 * Judges, group by group, whether the ticks leave any copy behind. ForGroupsWithoutKeptCopy reads
 * rows in order and treats each run of equal Group as one group. UntickGroupsWithoutKeptCopy and
 * CountGroupsWithoutKeptCopy act on the same verdict, so a check and the unticking agree. Rows
 * must be sorted so that a group's rows are adjacent; a split group would be judged as two.
 * CollectKeptCopies maps groups to their unchecked files.
 */
#include "KeptCopyGuard.h"

#include "DeletionJob.h"
#include "review/ProtectedFolders.h"

namespace {

// Calls `lost` with the first and one-past-last row of every group whose removal would leave
// no copy behind.
template <typename TLost>
void ForGroupsWithoutKeptCopy(const TResultRows& rows, bool checkFiles,
                              const QStringList& protectedFolders, TLost lost)
{
    const TProtectedFolders protect(protectedFolders);
    size_t begin = 0;
    while (begin < rows.RowCount()) {
        size_t end = begin;
        bool ticked = false;
        bool keepsOne = false;
        // Advances end across the run of rows sharing the Group of the row at begin.
        while (end < rows.RowCount() && rows.Row(end)->Group == rows.Row(begin)->Group) {
            const PFileData row = rows.Row(end);
            ticked = ticked || row->Checked;
            // A row stays if it is unticked or lies under a protected folder.
            const bool stays = !row->Checked || protect.Protects(row->FileData->FileName());
            // Once one staying copy is found, later rows are not checked again. Example: with
            // checkFiles, a group with two ticked rows and one unticked file that changed since
            // the scan has ticked true and keepsOne false, so it is reported.
            if (stays && !keepsOne)
                keepsOne = !checkFiles || FileAsScanned(*row->FileData) == smSame;
            ++end;
        }
        // A group with no tick is never reported, even if none of its files are as scanned.
        if (ticked && !keepsOne)
            lost(begin, end);
        begin = end;
    }
}

} // namespace

QList<QStringList> UntickGroupsWithoutKeptCopy(TResultRows& rows, bool checkFiles,
                                               const QStringList& protectedFolders)
{
    QList<QStringList> refused;
    ForGroupsWithoutKeptCopy(rows, checkFiles, protectedFolders,
                             [&rows, &refused](size_t begin, size_t end) {
                                 QStringList names;
                                 for (size_t i = begin; i < end; ++i) {
                                     rows.Row(i)->Checked = false;
                                     names.append(rows.Row(i)->FileData->FileName());
                                 }
                                 refused.append(names);
                             });
    return refused;
}

int CountGroupsWithoutKeptCopy(const TResultRows& rows, bool checkFiles,
                               const QStringList& protectedFolders, QSet<PFileData>* ticked)
{
    int count = 0;
    ForGroupsWithoutKeptCopy(rows, checkFiles, protectedFolders,
                             [&rows, &count, ticked](size_t begin, size_t end) {
                                 ++count;
                                 // A null `ticked` skips collection; only rows still checked are
                                 // added.
                                 for (size_t i = begin; ticked && i < end; ++i) {
                                     if (rows.Row(i)->Checked)
                                         ticked->insert(rows.Row(i));
                                 }
                             });
    return count;
}

TKeptCopies CollectKeptCopies(const TResultRows& rows, const TCheckedFiles& checked)
{
    TKeptCopies kept;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        const PFileData row = rows.Row(i);
        // Files are matched by name; a group whose every file is checked gets no entry.
        if (!checked.contains(row->FileData->FileName()))
            kept[row->Group].append(row->FileData);
    }
    return kept;
}
