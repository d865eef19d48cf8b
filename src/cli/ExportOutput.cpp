#include "ExportOutput.h"

#include "config/LanguageTables.h"
#include "export/ExportFile.h"
#include "export/HtmlExport.h"

#include <cstdio>
#include <QFile>

namespace {

QStringList ColumnTitles()
{
    auto text = [](const char* key, const char* def) {
        return Translate(QStringLiteral("Message"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    return {text("FileName", "Name"), text("FileSize", "Size"), text("LastDate", "Date Modified"),
            text("CreateDate", "Date Created")};
}

} // namespace

bool IsExportFormat(TOutputFormat format)
{
    return format == TOutputFormat::Html || format == TOutputFormat::Xlsx;
}

bool WriteExportOutput(const TScanOptions& options, const TResultRows& rows, QString* error)
{
    const TExportRows exported = ExportRowsOf(rows);
    const TExportKind kind =
        options.Format == TOutputFormat::Xlsx ? TExportKind::Excel : TExportKind::Html;
    if (!options.OutputFile.isEmpty())
        return WriteExportFile(options.OutputFile, kind, exported, ColumnTitles(), error);
    if (exported.empty())
        return true;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !WriteHtmlExport(out, exported, ColumnTitles()) || !out.flush()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
