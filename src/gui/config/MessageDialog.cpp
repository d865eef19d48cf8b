#include "MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon IconFor(TMsgDlgType type)
{
    switch (TTaskMessageDialog::MainIcon(type)) {
    case miWarning:
        return QMessageBox::Warning;
    case miError:
        return QMessageBox::Critical;
    case miInformation:
        return QMessageBox::Information;
    case miNone:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleFor(TMsgDlgBtn kind)
{
    switch (kind) {
    case mbYes:
    case mbYesToAll:
    case mbAll:
        return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
        return QMessageBox::NoRole;
    case mbCancel:
    case mbAbort:
    case mbClose:
        return QMessageBox::RejectRole;
    case mbHelp:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

} // namespace

int TaskMessageDlg(const QString& title, const QString& text, TMsgDlgType type,
                   TMsgDlgButtons buttons, QWidget* parent, int defaultKind)
{
    QMessageBox box(parent);
    // An empty title would leave the desktop to show something odd; the program's name is
    // what a user expects there.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setIcon(IconFor(type));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    QHash<QAbstractButton*, int> results;
    for (const TMsgDlgButton& button : TTaskMessageDialog::ButtonsFor(buttons, defaultKind)) {
        QPushButton* pushButton = box.addButton(button.Caption, RoleFor(button.Kind));
        results.insert(pushButton, button.Result);
        if (button.Default)
            box.setDefaultButton(pushButton);
    }
    // Help does not answer the question, so the box stays up until another button is pressed.
    for (;;) {
        box.exec();
        const int result = results.value(box.clickedButton(), 0);
        if (result != TTaskMessageDialog::Result(mbHelp))
            return result;
    }
}
