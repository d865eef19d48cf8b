#include "CsvExport.h"

#include "LineWriter.h"

namespace {

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < 4; ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        QString field = fields.value(i);
        // A lone quote would end the field early and shift every later column.
        field.replace(QLatin1Char('"'), QLatin1String("\"\""));
        line += QLatin1Char('"') + field + QLatin1Char('"');
    }
    return line;
}

} // namespace

bool WriteCsvExport(QIODevice& out, const TExportRows& rows, const QStringList& headers)
{
    TLineWriter writer(out);
    writer.Line(CsvLine(headers));
    for (const TExportRow& row : rows)
        writer.Line(CsvLine(ExportCells(row)));
    return writer.Finish();
}
