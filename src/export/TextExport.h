#pragma once

#include "ExportRow.h"

class QIODevice;

// One full path per line, no header.
bool WriteTextExport(QIODevice& out, const TExportRows& rows);
