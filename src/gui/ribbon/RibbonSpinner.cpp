/*
 * Pairs a label and a spin box that shows whole numbers by default in a row without margins, and
 * re-emits the box's value changes as ValueChanged. The widget's and the box's accessible names
 * are kept equal to the label's spoken form.
 */
#include "ribbon/RibbonSpinner.h"

#include "ribbon/RibbonText.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

TRibbonSpinner::TRibbonSpinner(const QString& id, const QString& text, QWidget* parent)
    : QWidget(parent), fLabel(new QLabel(this)), fSpinBox(new QDoubleSpinBox(this))
{
    setObjectName(id);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fLabel);
    layout->addWidget(fSpinBox);
    // The buddy lets the label's mnemonic move focus to the box, and the focus proxy below sends
    // focus given to the whole widget there as well.
    fLabel->setBuddy(fSpinBox);
    fSpinBox->setDecimals(0);
    fSpinBox->setAccelerated(true);
    setFocusProxy(fSpinBox);
    SetText(text);
    connect(fSpinBox, &QDoubleSpinBox::valueChanged, this, &TRibbonSpinner::ValueChanged);
}

void TRibbonSpinner::SetText(const QString& text)
{
    fLabel->setText(text);
    setAccessibleName(RibbonSpokenText(text));
    // The box gets the same name so that a screen reader landing on it announces the label.
    fSpinBox->setAccessibleName(accessibleName());
}

QString TRibbonSpinner::Text() const
{
    return fLabel->text();
}

double TRibbonSpinner::Value() const
{
    return fSpinBox->value();
}

void TRibbonSpinner::SetValue(double value)
{
    fSpinBox->setValue(value);
}

void TRibbonSpinner::SetRange(double minimum, double maximum)
{
    fSpinBox->setRange(minimum, maximum);
}

void TRibbonSpinner::SetDecimals(int decimals)
{
    fSpinBox->setDecimals(decimals);
}

void TRibbonSpinner::SetRepresentativeText(const QString& sample)
{
    // The arrows and frame come on top of the text, as the spin box's own hint adds them.
    const int textWidth = fSpinBox->fontMetrics().horizontalAdvance(sample);
    // The frame is the hint's width beyond the current text: a 70-pixel hint around 20 pixels of
    // text leaves 50, so a 35-pixel sample gives a minimum of 85; a negative difference counts as
    // 0.
    const int frame =
        fSpinBox->sizeHint().width() - fSpinBox->fontMetrics().horizontalAdvance(fSpinBox->text());
    fSpinBox->setMinimumWidth(textWidth + qMax(frame, 0));
}
