#pragma once

#include "ScanOptions.h"

class TResultRows;

// True for the formats the window's export writes (HTML, xlsx).
bool IsExportFormat(TOutputFormat format);
// The rows in list order through the window's export: HTML to the output file or standard
// output, xlsx to the output file; no rows give the empty form. The column titles are those of
// the chosen language.
bool WriteExportOutput(const TScanOptions& options, const TResultRows& rows, QString* error);
// False with `error` set when the output file's name holds something not to be replaced: a FIFO,
// device, socket or folder, or a symbolic link without --force.
bool MayWriteOutputFile(const TScanOptions& options, QString* error);
