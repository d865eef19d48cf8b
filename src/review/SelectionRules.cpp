#include "SelectionRules.h"

#include "ProtectedFolders.h"
#include "ResultRows.h"

namespace {

double RuleTime(const TFileData& row, int rule)
{
    if (rule == krNewestCreated || rule == krOldestCreated)
        return row.FileData->CreateTime();
    if (rule == krNewestModified || rule == krOldestModified)
        return row.FileData->LastTime();
    return 0;
}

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

} // namespace

void ClearAllChecks(TResultRows& rows)
{
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = false;
}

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
            if (!kept || Replaces(rule, time, reference)) {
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
