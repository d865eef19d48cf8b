#pragma once

#include "ExportRow.h"

class QIODevice;

// A bordered table, header cells for the titles and for the data alike; names are escaped.
bool WriteHtmlExport(QIODevice& out, const TExportRows& rows, const QStringList& headers);
