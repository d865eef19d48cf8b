#pragma once

#include "ExportRow.h"

class QIODevice;

// The header line, then one line per row; every field quoted, quotes inside doubled.
bool WriteCsvExport(QIODevice& out, const TExportRows& rows, const QStringList& headers);
