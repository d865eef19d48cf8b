#pragma once

#include "ExportRow.h"

// A workbook whose first sheet holds the header row, frozen, and one row per list row, every
// value as text. False with `error` set when it could not be written; `path` may then hold a
// partial file.
bool WriteXlsxExport(const QString& path, const TExportRows& rows, const QStringList& headers,
                     QString* error);
