#pragma once

#include "export/ExportKind.h"
#include "export/ExportRow.h"

#include <functional>
#include <QString>

class QWidget;

// Asks where to save, given the owner, the name filter ("csv (*.csv)") and the default
// extension; an empty answer means the user cancelled.
using TAskSaveName =
    std::function<QString(QWidget* parent, const QString& filter, const QString& suffix)>;

// The platform's save dialog; an existing file is replaced without asking.
QString AskSaveName(QWidget* parent, const QString& filter, const QString& suffix);

// "csv|*.csv" as a dialog's name filter, "csv (*.csv)".
QString DialogNameFilter(const QString& barFilter);

// The window's export of its rows: nothing at all without rows; else asks for the file and
// writes it. A failure is shown in an error box owned by `parent`, with the path and the
// system's reason. True only when the file was written.
bool ExportResultsToFile(QWidget* parent, TExportKind kind, const TExportRows& rows,
                         const QStringList& headers, const TAskSaveName& ask = AskSaveName);
