/*
 * Pairs a label with a combo box in one row widget: the combo box is the label's buddy and takes
 * focus for the row, and its index changes are passed on as ItemChosen.
 */
#include "ribbon/RibbonComboBox.h"

#include "ribbon/RibbonText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TRibbonComboBox::TRibbonComboBox(const QString& id, const QString& text, QWidget* parent)
    : QWidget(parent), fLabel(new QLabel(this)), fComboBox(new QComboBox(this))
{
    setObjectName(id);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fLabel);
    layout->addWidget(fComboBox, 1);
    fLabel->setBuddy(fComboBox);
    fComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusProxy(fComboBox);
    SetText(text);
    connect(fComboBox, &QComboBox::currentIndexChanged, this, &TRibbonComboBox::ItemChosen);
}

void TRibbonComboBox::SetText(const QString& text)
{
    fLabel->setText(text);
    fLabel->setVisible(!RibbonSpokenText(text).isEmpty());
    if (fLabel->isHidden())
        return;
    setAccessibleName(RibbonSpokenText(text));
    fComboBox->setAccessibleName(accessibleName());
}

QString TRibbonComboBox::Text() const
{
    return fLabel->text();
}

void TRibbonComboBox::SetRepresentativeText(const QString& sample)
{
    fComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The minimum width counts the characters of sample, so "100 %" asks for 5; the items no
    // longer widen the field.
    fComboBox->setMinimumContentsLength(int(sample.size()));
}
