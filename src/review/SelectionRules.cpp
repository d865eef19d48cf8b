#include "SelectionRules.h"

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

bool ApplySelectionRule(TResultRows& rows, int rule)
{
    if (rows.RowCount() == 0)
        return false;
    int group = -1;
    double reference = 0;
    PFileData kept = nullptr;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        const PFileData row = rows.Row(i);
        row->Checked = true;
        const double time = RuleTime(*row, rule);
        if (row->Group != group) {
            if (kept)
                kept->Checked = false;
            kept = row;
            group = row->Group;
            reference = time;
        } else if (Replaces(rule, time, reference)) {
            kept = row;
            reference = time;
        }
    }
    if (kept)
        kept->Checked = false;
    return rows.CheckedCount() > 0;
}
