/*
 * Connects the scan and open options to the window's HTML and xlsx export. MayWriteOutputFile vets
 * the output path before anything is written. WriteExportOutput converts the rows, picks the
 * export kind from the format, and writes either to the named file or, when none is given, to
 * standard output.
 */
#include "ExportOutput.h"

#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "config/TextFormat.h"
#include "export/ExportFile.h"
#include "export/ExportTarget.h"

#include <cstdio>
#include <QFile>

namespace {

QStringList ColumnTitles()
{
    // Each title is looked up in the "Message" section, with the English text given as the
    // default.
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
    // With no output file, standard output is wrapped in a QFile; flushing it lets a write error
    // show up before true is returned.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !WriteExportStream(out, kind, exported, ColumnTitles()) || !out.flush()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool MayWriteOutputFile(const TScanOptions& options, QString* error)
{
    if (options.OutputFile.isEmpty())
        return true;
    const TExportTarget target = ExportTargetOf(options.OutputFile);
    if (target == TExportTarget::Other) {
        *error = FormatText(Translate(QStringLiteral("Message"), QStringLiteral("OutputNotRegular"),
                                      QStringLiteral("%s is not a regular file; nothing is "
                                                     "written there.")),
                            {EscapedFileName(options.OutputFile)});
        return false;
    }
    // Only a link without --force is refused here; a regular file or a missing path passes.
    if (target == TExportTarget::Link && !options.Force) {
        *error = FormatText(
            Translate(QStringLiteral("Message"), QStringLiteral("OutputIsLink"),
                      QStringLiteral("%s is a symbolic link; give --force to replace the link "
                                     "by the output (the file it points to stays as it is).")),
            {EscapedFileName(options.OutputFile)});
        return false;
    }
    return true;
}
