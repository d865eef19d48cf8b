#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text. Enter only works a button that has the focus: a half-typed
// pattern must not be taken because Enter was pressed out of habit.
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
