/*
 * Ticks the copies to delete in a TResultRows, group by group, where a group is a run of rows with
 * the same Group number. Each function picks what each group keeps: ApplySelectionRule by time or
 * picture quality, KeepThisOne a single chosen row, and KeepAllInFolder every row in one folder.
 * No function ticks a row under a protected folder. Each function returns whether any row is now
 * ticked.
 */
#include "SelectionRules.h"

#include "ProtectedFolders.h"
#include "ResultRows.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Returns 0 for a rule that is not about time, such as krBestPicture, which compares the records
// directly.
double RuleTime(const TFileData& row, int rule)
{
    if (rule == krNewestCreated || rule == krOldestCreated)
        return row.FileData->CreateTime();
    if (rule == krNewestModified || rule == krOldestModified)
        return row.FileData->LastTime();
    return 0;
}

quint64 Pixels(const TDuplicateFile& file)
{
    return quint64(file.PictureWidth()) * file.PictureHeight();
}

// More pixels win, then the larger file, then the earlier modification time. For example,
// 4000x3000 beats 3000x3000 whatever the sizes.
bool BetterPicture(const TDuplicateFile& file, const TDuplicateFile& reference)
{
    if (Pixels(file) != Pixels(reference))
        return Pixels(file) > Pixels(reference);
    if (file.FileSize != reference.FileSize)
        return file.FileSize > reference.FileSize;
    return file.LastNs < reference.LastNs;
}

// The comparison is strict, so a tie keeps the row met first. An unknown rule never replaces, so
// the first row stays the keeper.
bool Replaces(int rule, double time, double reference)
{
    switch (rule) {
    case krNewestCreated:
    case krNewestModified:
        return time > reference;
    case krOldestCreated:
    case krOldestModified:
        return time < reference;
    default:
        return false;
    }
}

// The end of the group that starts at `begin`: the first row of another group number.
size_t GroupEnd(const TResultRows& rows, size_t begin)
{
    size_t end = begin;
    while (end < rows.RowCount() && rows.Row(end)->Group == rows.Row(begin)->Group)
        ++end;
    return end;
}

bool IsProtected(const TProtectedFolders& protection, const TFileData& row)
{
    return !protection.IsEmpty() && protection.Protects(row.FileData->FileName());
}

} // namespace

void ClearAllChecks(TResultRows& rows)
{
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = false;
}

// Within a group the first row seeds the keeper, and each later row replaces it only if it is
// strictly better. For example, with krNewestModified and times 10, 30, 20, the second row stays
// unticked and the other two are ticked.
bool ApplySelectionRule(TResultRows& rows, int rule, const QStringList& protectedFolders)
{
    if (rows.RowCount() == 0)
        return false;
    const TProtectedFolders protection(protectedFolders);
    size_t begin = 0;
    while (begin < rows.RowCount()) {
        const int group = rows.Row(begin)->Group;
        PFileData kept = nullptr;
        double reference = 0;
        bool keepsProtected = false;
        size_t end = begin;
        for (; end < rows.RowCount() && rows.Row(end)->Group == group; ++end) {
            const PFileData row = rows.Row(end);
            const bool isProtected =
                !protection.IsEmpty() && protection.Protects(row->FileData->FileName());
            row->Checked = !isProtected;
            keepsProtected = keepsProtected || isProtected;
            const double time = RuleTime(*row, rule);
            const bool better = rule == krBestPicture
                                    ? kept && BetterPicture(*row->FileData, *kept->FileData)
                                    : Replaces(rule, time, reference);
            if (!kept || better) {
                kept = row;
                reference = time;
            }
        }
        // A protected file stays anyway, so it is the copy the group keeps.
        if (!keepsProtected)
            kept->Checked = false;
        begin = end;
    }
    return rows.CheckedCount() > 0;
}

bool KeepThisOne(TResultRows& rows, size_t row, const QStringList& protectedFolders)
{
    // An index past the end changes no tick and only reports the current state.
    if (row >= rows.RowCount())
        return rows.CheckedCount() > 0;
    const TProtectedFolders protection(protectedFolders);
    size_t begin = row;
    // Walks back to the first row of the chosen row's group; other groups keep their ticks.
    while (begin > 0 && rows.Row(begin - 1)->Group == rows.Row(row)->Group)
        --begin;
    const size_t end = GroupEnd(rows, begin);
    for (size_t i = begin; i < end; ++i) {
        const PFileData member = rows.Row(i);
        member->Checked = i != row && !IsProtected(protection, *member);
    }
    return rows.CheckedCount() > 0;
}

bool KeepAllInFolder(TResultRows& rows, const QString& folder, const QStringList& protectedFolders)
{
    const TProtectedFolders protection(protectedFolders);
    // Compares parent folders only, so the folder's direct files match and deeper ones do not. For
    // example, "/a/b/" cleans to "/a/b", which matches "/a/b/x" but not "/a/b/c/x".
    const QString wanted = QDir::cleanPath(folder);
    const auto inFolder = [&wanted](const TFileData& row) {
        return QFileInfo(row.FileData->FileName()).path() == wanted;
    };
    size_t begin = 0;
    while (begin < rows.RowCount()) {
        const size_t end = GroupEnd(rows, begin);
        bool touched = false;
        for (size_t i = begin; i < end && !touched; ++i)
            touched = inFolder(*rows.Row(i));
        // Only files in that folder stay unticked, so a touched group always keeps one.
        for (size_t i = begin; touched && i < end; ++i) {
            const PFileData member = rows.Row(i);
            member->Checked = !inFolder(*member) && !IsProtected(protection, *member);
        }
        // A group with no file in that folder keeps its ticks as they were.
        begin = end;
    }
    return rows.CheckedCount() > 0;
}
