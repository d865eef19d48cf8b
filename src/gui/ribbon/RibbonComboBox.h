#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

// A list of text items, optionally with a typed text, behind an optional label; one row of a
// group. The caller fills and reads the list through ComboBox().
class TRibbonComboBox : public QWidget
{
    Q_OBJECT

public:
    TRibbonComboBox(const QString& id, const QString& text, QWidget* parent = nullptr);

    QString Id() const { return objectName(); }
    // An empty text hides the label; the accessible name then stays as the caller set it.
    void SetText(const QString& text);
    QString Text() const;
    // The field is made wide enough for `sample`, whatever item it shows.
    void SetRepresentativeText(const QString& sample);

    QComboBox* ComboBox() const { return fComboBox; }

Q_SIGNALS:
    // The current item changed, by the user or by the caller; -1 when none is current.
    void ItemChosen(int index);

private:
    QLabel* fLabel;
    QComboBox* fComboBox;
};
