#pragma once

#include "ExportKind.h"
#include "ExportRow.h"

class QIODevice;

// Writes the rows to `path` in the given form, with the four column titles as header; no rows
// give the header alone (the empty form), so an old list never stays under the name. The file
// appears under its name only when complete; a link at the name is replaced, never written
// through, and a FIFO, device or folder is refused. On failure `path` is left as it was and
// `error` holds the reason.
bool WriteExportFile(const QString& path, TExportKind kind, const TExportRows& rows,
                     const QStringList& headers, QString* error = nullptr);

// The text forms (CSV, text, HTML) to an open device such as standard output.
bool WriteExportStream(QIODevice& out, TExportKind kind, const TExportRows& rows,
                       const QStringList& headers);
