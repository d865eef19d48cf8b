#pragma once

#include "ScanOptions.h"

class TResultRows;

// True for the formats the window's export writes (HTML, xlsx).
bool IsExportFormat(TOutputFormat format);
// The rows in list order through the window's export: HTML to the output file or standard
// output, xlsx to the output file. The column titles are those of the chosen language.
bool WriteExportOutput(const TScanOptions& options, const TResultRows& rows, QString* error);
