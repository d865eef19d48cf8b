#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QLabel;

// A number with up and down arrows and typing, behind a label; one row of a group.
class TRibbonSpinner : public QWidget
{
    Q_OBJECT

public:
    TRibbonSpinner(const QString& id, const QString& text, QWidget* parent = nullptr);

    QString Id() const { return objectName(); }
    void SetText(const QString& text);
    QString Text() const;

    double Value() const;
    void SetValue(double value);
    void SetRange(double minimum, double maximum);
    void SetDecimals(int decimals);
    // The field is made wide enough for `sample` ("10240"), whatever value it shows.
    void SetRepresentativeText(const QString& sample);

    QDoubleSpinBox* SpinBox() const { return fSpinBox; }

Q_SIGNALS:
    void ValueChanged(double value);

private:
    QLabel* fLabel;
    QDoubleSpinBox* fSpinBox;
};
