/*
 * Turns the result list's rows into export records and formats a record as the four text cells
 * every writer uses.
 */
#include "ExportRow.h"

#include "config/PublicFuns.h"
#include "config/UserDateText.h"
#include "review/ResultRows.h"

TExportRows ExportRowsOf(const TResultRows& rows)
{
    TExportRows result;
    result.reserve(rows.RowCount());
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        const PDuplicateFile file = rows.Row(i)->FileData;
        // Rows without file data are skipped, so the result can be shorter than RowCount().
        if (file)
            result.push_back({file->FileName(), file->FileSize, file->LastTime(),
                              file->CreateTime()});
    }
    return result;
}

QStringList ExportCells(const TExportRow& row)
{
    return {row.FileName, FormatSize(row.FileSize), UserDateTimeText(row.LastTime, true),
            UserDateTimeText(row.CreateTime, true)};
}
