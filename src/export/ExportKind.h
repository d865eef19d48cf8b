#pragma once

#include <QString>

// The export forms, numbered as the window's commands pass them.
enum class TExportKind : int
{
    Csv = 0,
    Text = 1,
    Html = 2,
    Excel = 3,
};

// The save dialog's default extension: "csv", "txt", "html", "xlsx".
QString ExportSuffix(TExportKind kind);
// The save dialog's file type, description and mask apart: "csv|*.csv", "text|*.txt", ...
QString ExportFilter(TExportKind kind);
