/*
 * Exports result rows. ExportResultsToFile turns the export kind's bar filter into a dialog
 * filter, asks for a path through the given callback, writes the file and reports a failure in an
 * error box.
 */
#include "ExportDialog.h"

#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/TextFormat.h"
#include "export/ExportFile.h"

#include <QDir>
#include <QFileDialog>

QString AskSaveName(QWidget* parent, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog and an empty selection both give an empty path, which callers read as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogNameFilter(const QString& barFilter)
{
    // Only the first bar splits, so "a|b|c" gives "a (b|c)".
    const qsizetype bar = barFilter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return barFilter;
    return barFilter.left(bar) + QLatin1String(" (") + barFilter.mid(bar + 1) + QLatin1Char(')');
}

bool ExportResultsToFile(QWidget* parent, TExportKind kind, const TExportRows& rows,
                         const QStringList& headers, const TAskSaveName& ask)
{
    // Without rows the save dialog is never shown.
    if (rows.empty())
        return false;
    const QString path = ask(parent, DialogNameFilter(ExportFilter(kind)), ExportSuffix(kind));
    if (path.isEmpty())
        return false;
    QString reason;
    if (WriteExportFile(path, kind, rows, headers, &reason))
        return true;
    const QString text = FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("ExportFailed"),
                  QStringLiteral("The file %s could not be written: %s")),
        {QDir::toNativeSeparators(path), reason});
    // The box offers only OK, and the result stays false whatever is clicked.
    TaskMessageDlg(QString(), text, mtError, Buttons({mbOK}), parent, mbOK);
    return false;
}
