/*
 * A modal one-line text prompt and InputText, which runs it. InputText sets the title, prompt and
 * starting text, runs the dialog, and copies the edit back only on OK. Enter is caught by an event
 * filter on the edit and both buttons: it clicks Cancel when Cancel has focus and OK otherwise.
 */
#include "FrmInput.h"

#include "config/FormTexts.h"
#include "config/LanguageTables.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrminput::Tfrminput(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frminput"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    labinfo = new QLabel(this);
    labinfo->setObjectName(QStringLiteral("labinfo"));
    // Word wrap lets a long prompt take several lines within the dialog's width.
    labinfo->setWordWrap(true);
    edittype = new QLineEdit(this);
    edittype->setObjectName(QStringLiteral("edittype"));
    labinfo->setBuddy(edittype);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Shown as the default; the filter below decides what Enter does.
    btnOK->setDefault(true);
    for (QPushButton* button : {btnOK, btnCancel}) {
        // With autoDefault off, a focused button does not become the default, and Enter is left to
        // the filter.
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    edittype->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labinfo);
    layout->addWidget(edittype);
    layout->addLayout(buttons);
    setMinimumWidth(edittype->fontMetrics().averageCharWidth() * 50);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    localize();
    edittype->setFocus();
}

void Tfrminput::localize()
{
    ApplyLanguageFont(*this);
    btnOK->setText(
        Translate(QStringLiteral("GUI"), QStringLiteral("ButtonOK"), QStringLiteral("OK")));
    btnCancel->setText(
        Translate(QStringLiteral("GUI"), QStringLiteral("ButtonCancel"), QStringLiteral("Cancel")));
}

bool Tfrminput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == btnCancel)
                btnCancel->click();
            else
                btnOK->click();
            // Returning true consumes the key, so neither the edit nor QDialog's default-button
            // handling acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool InputText(QString& text, const QString& caption, const QString& prompt, QWidget* parent)
{
    Tfrminput form(parent);
    form.setWindowTitle(caption);
    form.labinfo->setText(prompt);
    form.edittype->setText(text);
    // The edit has focus from the constructor, and with its text selected the first key typed
    // replaces it.
    form.edittype->selectAll();
    if (form.exec() != QDialog::Accepted)
        return false;
    // On Cancel, Escape or closing, the caller's text is left as it was.
    text = form.edittype->text();
    return true;
}
