#pragma once

#include "ExportKind.h"
#include "ExportRow.h"

// Writes the rows to `path` in the given form, with the four column titles as header. The file
// appears under its name only when complete; on failure `path` is left as it was and `error`
// holds the system's reason. No rows: nothing is written and the answer is true.
bool WriteExportFile(const QString& path, TExportKind kind, const TExportRows& rows,
                     const QStringList& headers, QString* error = nullptr);
