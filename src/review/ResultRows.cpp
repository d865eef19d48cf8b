/*
 * Keeps the rows of the result list, each owned through a unique_ptr, with every group's rows next
 * to each other under one Group number. FCount counts the groups. FillResultList rebuilds the rows
 * from a search result group by group through AddResultGroup. The removal methods first record
 * deleted files in fRemoved so that a later AddResultGroup leaves them out. GroupEnd, the reclaim
 * totals and ReorderGroups depend on that contiguity, since they find a group as the run of rows
 * sharing its first row's number.
 */
#include "ResultRows.h"

#include <algorithm>

// Only the rows go: FCount and fRemoved stay as they are.
void TResultRows::ClearResultList()
{
    fRows.clear();
}

// Returns the number of rows added. Because fRemoved is emptied first, every file of an accepted
// group becomes a row, so group.size() counts them exactly.
int TResultRows::FillResultList(const TDuplicateResult& result, bool filtered,
                                const std::function<bool(const QString&)>& matches)
{
    FCount = 0;
    fRows.clear();
    fRemoved.clear();
    int added = 0;
    for (const TDuplicateGroup& group : result) {
        if (AddResultGroup(group, filtered, matches))
            added += static_cast<int>(group.size());
    }
    return added;
}

bool TResultRows::AddResultGroup(const TDuplicateGroup& group, bool filtered,
                                 const std::function<bool(const QString&)>& matches)
{
    // Only the first file's name is tested. An empty group passes, adds no row, and still takes a
    // group number.
    if (filtered && !group.isEmpty() && matches && !matches(group.constFirst()->FileName()))
        return false;
    const auto removed = static_cast<qsizetype>(
        std::count_if(group.cbegin(), group.cend(),
                      [this](PDuplicateFile file) { return fRemoved.contains(file); }));
    // For example, a group of 3 with 2 files removed keeps 1 and is skipped. With nothing removed,
    // a group is kept at any size.
    if (removed > 0 && group.size() - removed < 2)
        return false;
    for (const PDuplicateFile file : group) {
        if (removed > 0 && fRemoved.contains(file))
            continue;
        auto row = std::make_unique<TFileData>();
        row->FileData = file;
        row->Group = FCount;
        row->ScanPos = static_cast<int>(fRows.size());
        fRows.push_back(std::move(row));
    }
    ++FCount;
    return true;
}

// Rows are owned through unique_ptr, so these pointers survive reordering but not the removal of
// their row.
TCheckedFiles TResultRows::CollectCheckedFiles() const
{
    TCheckedFiles checked;
    for (const auto& row : fRows) {
        if (row->Checked)
            checked.insert(row->FileData->FileName(), row.get());
    }
    return checked;
}

void TResultRows::RememberRemovedFiles()
{
    for (const auto& row : fRows) {
        if (row->deleted)
            fRemoved.insert(row->FileData);
    }
}

// remove_if keeps the order of the rows that stay, so a group can be left with one row or none.
void TResultRows::RemoveDeletedRows()
{
    RememberRemovedFiles();
    fRows.erase(std::remove_if(fRows.begin(), fRows.end(),
                               [](const std::unique_ptr<TFileData>& row) { return row->deleted; }),
                fRows.end());
}

// Walks runs of rows with equal Group. For example, 3 rows with 2 deleted leave 1 that was
// thinned, so the group goes; a single untouched row stays; 2 rows both deleted leave 0, so the
// group goes.
void TResultRows::RemoveDeletedFiles()
{
    RememberRemovedFiles();
    std::vector<std::unique_ptr<TFileData>> left;
    left.reserve(fRows.size());
    int groups = 0;
    size_t begin = 0;
    while (begin < fRows.size()) {
        size_t end = begin;
        size_t staying = 0;
        while (end < fRows.size() && fRows[end]->Group == fRows[begin]->Group) {
            staying += fRows[end]->deleted ? 0u : 1u;
            ++end;
        }
        // A group that had one row before keeps it; only what a deletion thinned out goes.
        const bool thinned = staying < end - begin;
        if (staying > 1 || (!thinned && staying > 0)) {
            for (size_t i = begin; i < end; ++i) {
                if (fRows[i]->deleted)
                    continue;
                fRows[i]->Group = groups;
                left.push_back(std::move(fRows[i]));
            }
            ++groups;
        }
        begin = end;
    }
    fRows = std::move(left);
    FCount = groups;
}

// An index past the end is ignored. The file is not added to fRemoved, and FCount is not changed.
void TResultRows::RemoveRow(size_t index)
{
    if (index < fRows.size())
        fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(index));
}

int TResultRows::CheckedCount() const
{
    return static_cast<int>(
        std::count_if(fRows.begin(), fRows.end(), [](const auto& row) { return row->Checked; }));
}

// For `first` at or past the end, it returns `first` without reading any row.
size_t TResultRows::GroupEnd(size_t first) const
{
    size_t end = first;
    while (end < fRows.size() && fRows[end]->Group == fRows[first]->Group)
        ++end;
    return end;
}

// Collects the group's file records and leaves the byte count to ReclaimableBytes.
qint64 TResultRows::GroupReclaimable(size_t first) const
{
    TDuplicateGroup group;
    for (size_t i = first, end = GroupEnd(first); i < end; ++i)
        group.append(fRows[i]->FileData);
    return ReclaimableBytes(group);
}

qint64 TResultRows::TotalReclaimable() const
{
    qint64 bytes = 0;
    // GroupEnd is always greater than `first` while rows remain, so each step moves on by one
    // whole group.
    for (size_t first = 0; first < fRows.size(); first = GroupEnd(first))
        bytes += GroupReclaimable(first);
    return bytes;
}

// Returns an empty vector when the order is refused, and also when there are no rows. For example,
// groups [0,0,1,1,1] with firstRows {2,0} give ends {5,2} and newIndex [3,4,0,1,2].
std::vector<size_t> TResultRows::ReorderGroups(const std::vector<size_t>& firstRows)
{
    // The group ends are found before any row moves; an order that misses or repeats groups
    // leaves the rows as they are.
    std::vector<size_t> ends;
    ends.reserve(firstRows.size());
    size_t total = 0;
    std::vector<bool> seen(fRows.size());
    for (const size_t first : firstRows) {
        // Each start must be in range, listed once, and really begin a group, meaning the row
        // before it belongs to another group.
        if (first >= fRows.size() || seen[first] ||
            (first > 0 && fRows[first - 1]->Group == fRows[first]->Group))
            return {};
        seen[first] = true;
        ends.push_back(GroupEnd(first));
        total += ends.back() - first;
    }
    // When the group sizes add up to every row, each group has been listed exactly once.
    if (total != fRows.size())
        return {};

    std::vector<size_t> newIndex(fRows.size());
    std::vector<std::unique_ptr<TFileData>> ordered;
    ordered.reserve(fRows.size());
    for (size_t group = 0; group < firstRows.size(); ++group) {
        for (size_t i = firstRows[group]; i < ends[group]; ++i) {
            newIndex[i] = ordered.size();
            ordered.push_back(std::move(fRows[i]));
            ordered.back()->Group = static_cast<int>(group);
        }
    }
    fRows = std::move(ordered);
    return newIndex;
}
