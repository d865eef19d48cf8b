/*
 * Prints the result list. DialogPrintSteps supplies a printer dialog, a preview and an error box,
 * and PrintResults runs them in that order around one TResultPrinter, remembering whether the last
 * paint worked. A step left empty is skipped: without ChoosePrinter the printer keeps its
 * defaults, and without Preview the pages are painted once, directly.
 */
#include "PrintResults.h"

#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/TextFormat.h"
#include "ResultListView.h"
#include "ResultPrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>

namespace {

// Without a valid printer the message says none is ready. Otherwise it names the output file when
// one is set, else the printer.
QString FailureText(const QPrinter& printer)
{
    if (!printer.isValid())
        return Translate(QStringLiteral("Message"), QStringLiteral("PrintNoPrinter"),
                         QStringLiteral("No printer is ready to print the list."));
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return FormatText(Translate(QStringLiteral("Message"), QStringLiteral("PrintFailed"),
                                QStringLiteral("The list could not be printed to %s.")),
                      {target});
}

} // namespace

TPrintSteps DialogPrintSteps()
{
    TPrintSteps steps;
    steps.ChoosePrinter = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(Translate(QStringLiteral("Translation"), QStringLiteral("Print"),
                                        QStringLiteral("Print")));
        return dialog.exec() == QDialog::Accepted;
    };
    steps.Preview = [](QPrinter& printer, QWidget* parent,
                       const std::function<bool(QPrinter&)>& print) {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(Translate(QStringLiteral("Message"), QStringLiteral("PrintPreview"),
                                         QStringLiteral("Print Preview")));
        // The connection captures print by reference; that stays valid because the preview runs
        // modally inside this call.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&print](QPrinter* target) { print(*target); });
        // Its print button prints through paintRequested before the dialog is accepted.
        return preview.exec() == QDialog::Accepted;
    };
    steps.ReportFailure = [](QWidget* parent, const QString& text) {
        TaskMessageDlg(QString(), text, mtError, Buttons({mbOK}), parent, -1);
    };
    return steps;
}

bool PrintResults(QWidget* parent, const TResultListView& list, const TPrintSteps& steps)
{
    const QAbstractItemModel* model = list.model();
    if (!model || model->rowCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (steps.ChoosePrinter && !steps.ChoosePrinter(printer, parent))
        return false;

    const TResultPrinter pages(*model, PrintLayoutOf(list));
    // The preview paints several times; only the last paint, the one on paper, decides.
    bool printed = false;
    // Each paint overwrites printed, so only the outcome of the last paint counts, whether it
    // succeeded or failed.
    const auto print = [&pages, &printed](QPrinter& target) {
        printed =
            target.isValid() && pages.Print(target) && target.printerState() != QPrinter::Error;
        return printed;
    };
    if (steps.Preview) {
        // Cancelling the preview returns false without any report, even though preview paints may
        // already have run.
        if (!steps.Preview(printer, parent, print))
            return false;
    } else {
        print(printer);
    }
    // A failure is reported only when the steps provide ReportFailure; the result is false either
    // way.
    if (!printed && steps.ReportFailure)
        steps.ReportFailure(parent, FailureText(printer));
    return printed;
}
