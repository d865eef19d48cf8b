/*
 * Writes each row's file name as one line through a buffered TLineWriter.
 */
#include "TextExport.h"

#include "LineWriter.h"

bool WriteTextExport(QIODevice& out, const TExportRows& rows)
{
    TLineWriter writer(out);
    for (const TExportRow& row : rows)
        writer.Line(row.FileName);
    return writer.Finish();
}
