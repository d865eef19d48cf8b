#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

class TResultRows;

// What an export writes of one list row.
struct TExportRow
{
    QString FileName; // the full path
    qint64 FileSize = 0;
    TDateTime LastTime = 0;
    TDateTime CreateTime = 0;
};
using TExportRows = std::vector<TExportRow>;

// The list's rows, in list order.
TExportRows ExportRowsOf(const TResultRows& rows);
// The four exported values: full path, size, modification and creation date and time.
QStringList ExportCells(const TExportRow& row);
