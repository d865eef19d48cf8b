/*
 * Picks the writer for an export kind and sends its output through TReplacingFile, so the target
 * name only ever receives a complete file. The text forms stream into the open temporary file.
 * Excel closes it and has the library write to it by name.
 */
#include "ExportFile.h"

#include "CsvExport.h"
#include "ExportTarget.h"
#include "HtmlExport.h"
#include "TextExport.h"
#include "XlsxExport.h"

#include <QFile>

bool WriteExportStream(QIODevice& out, TExportKind kind, const TExportRows& rows,
                       const QStringList& headers)
{
    // Any kind other than CSV or HTML, Excel included, is written as text here.
    if (kind == TExportKind::Csv)
        return WriteCsvExport(out, rows, headers);
    if (kind == TExportKind::Html)
        return WriteHtmlExport(out, rows, headers);
    return WriteTextExport(out, rows);
}

bool WriteExportFile(const QString& path, TExportKind kind, const TExportRows& rows,
                     const QStringList& headers, QString* error)
{
    QString reason;
    TReplacingFile file(path);
    // If Open fails, `reason` is already set and the `&&` below skips Commit.
    bool written = file.Open(&reason);
    if (written && kind == TExportKind::Excel) {
        // The library opens the file by name itself.
        file.File().close();
        // The library writes into the temporary name, so Commit still renames the result onto the
        // target.
        written = WriteXlsxExport(file.TemporaryName(), rows, headers, &reason);
    } else if (written) {
        written = WriteExportStream(file.File(), kind, rows, headers) && file.File().flush();
        if (!written)
            reason = file.File().errorString();
    }
    // Without a Commit, the temporary file is left to QTemporaryFile's auto-removal.
    written = written && file.Commit(&reason);
    if (error)
        *error = written ? QString() : reason;
    return written;
}
