#pragma once

#include <functional>

class QPrinter;
class QString;
class QWidget;
class TResultListView;

// The steps around the paper. Each dialog returns false when the user cancels; `print` paints
// the list on the printer it is given and answers whether that worked. Tests replace the dialogs
// to print straight to a file.
struct TPrintSteps
{
    std::function<bool(QPrinter& printer, QWidget* parent)> ChoosePrinter;
    std::function<bool(QPrinter& printer, QWidget* parent,
                       const std::function<bool(QPrinter& printer)>& print)>
        Preview;
    std::function<void(QWidget* parent, const QString& text)> ReportFailure;
};

// The print dialog, a preview of the pages, and the list as shown printed on the chosen printer.
TPrintSteps DialogPrintSteps();

// Prints the rows of `list` as they look there. True when the pages went to the printer; false
// when the list is empty, the user cancelled, or printing failed, which `steps` has reported.
bool PrintResults(QWidget* parent, const TResultListView& list,
                  const TPrintSteps& steps = DialogPrintSteps());
