#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text. OK is the default button: Enter in the edit takes the text; on a
// focused button Enter works that button, so Cancel stays Cancel.
class Tfrminput : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrminput(QWidget* parent = nullptr);

    void localize();

    QLabel* labinfo = nullptr;
    QLineEdit* edittype = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the input dialog with `text` in its edit. OK: `text` becomes the edit's content and the
// result is true; Cancel or closing: false and `text` as it was.
bool InputText(QString& text, const QString& caption, const QString& prompt,
               QWidget* parent = nullptr);
