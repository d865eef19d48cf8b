#include "KeptCopyGuard.h"

#include "DeletionJob.h"

QList<QStringList> UntickGroupsWithoutKeptCopy(TResultRows& rows, bool checkFiles)
{
    QList<QStringList> refused;
    size_t begin = 0;
    while (begin < rows.RowCount()) {
        size_t end = begin;
        bool ticked = false;
        bool keepsOne = false;
        while (end < rows.RowCount() && rows.Row(end)->Group == rows.Row(begin)->Group) {
            const PFileData row = rows.Row(end);
            ticked = ticked || row->Checked;
            if (!row->Checked && !keepsOne)
                keepsOne = !checkFiles || FileAsScanned(*row->FileData) == smSame;
            ++end;
        }
        if (ticked && !keepsOne) {
            QStringList names;
            for (size_t i = begin; i < end; ++i) {
                rows.Row(i)->Checked = false;
                names.append(rows.Row(i)->FileData->FileName());
            }
            refused.append(names);
        }
        begin = end;
    }
    return refused;
}
