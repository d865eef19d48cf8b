#pragma once

#include "search/DuplicateFile.h"

#include <functional>
#include <memory>
#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

// One row of the result list: a found file, its group number and, after a deletion, whether
// the file is gone. The row refers to the search result's record; it does not copy it.
struct TFileData
{
    PDuplicateFile FileData = nullptr;
    int Group = 0;
    bool deleted = false;
    bool Checked = false;
    // Where the fill put the row: the scan's order, which a sorted list can go back to.
    int ScanPos = 0;
};
using PFileData = TFileData*;

// Full file name -> the last ticked row of that name.
using TCheckedFiles = QMap<QString, PFileData>;

// The rows of the result list, one group after another.
class TResultRows
{
public:
    void ClearResultList();
    // `matches` tests a group's first full path against the file-type patterns when filtered.
    // A new result: the files removed from the last one are forgotten.
    int FillResultList(const TDuplicateResult& result, bool filtered,
                       const std::function<bool(const QString&)>& matches = {});
    // Files a deletion removed are left out, and so is a group this leaves with fewer than two.
    bool AddResultGroup(const TDuplicateGroup& group, bool filtered,
                        const std::function<bool(const QString&)>& matches = {});
    TCheckedFiles CollectCheckedFiles() const;
    // Drops the rows whose file a deletion removed; group numbers stay as they are.
    void RemoveDeletedRows();
    // Drops the rows whose file a deletion removed, and every group this leaves with one row:
    // a file alone is nobody's copy. The groups left are numbered anew from 0, so that two
    // neighbours never share a colour.
    void RemoveDeletedFiles();
    // Drops one row, whatever its flags say (the row menu removes a single file).
    void RemoveRow(size_t index);
    int CheckedCount() const;

    // One past the last row of the group that starts at `first`.
    size_t GroupEnd(size_t first) const;
    // What removing all copies but one frees in the group that starts at `first`.
    qint64 GroupReclaimable(size_t first) const;
    // The same over every group in the list.
    qint64 TotalReclaimable() const;
    // Puts the groups starting at `firstRows` in that order, each group's rows as they were,
    // and numbers the groups anew from 0 so that neighbours alternate in colour. Returns the
    // new index of every old row.
    std::vector<size_t> ReorderGroups(const std::vector<size_t>& firstRows);

    size_t RowCount() const { return fRows.size(); }
    PFileData Row(size_t index) const { return fRows[index].get(); }

    int FCount = 0;

private:
    void RememberRemovedFiles();

    std::vector<std::unique_ptr<TFileData>> fRows;
    // The result still holds the files a deletion removed; a refill must not bring them back.
    QSet<PDuplicateFile> fRemoved;
};
