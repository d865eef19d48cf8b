#pragma once

#include "ribbon/RibbonButton.h"

#include <QColor>

class QGridLayout;
class TRibbonArrowKeys;

// A drop-down colour picker: the button shows the current colour under its picture and opens
// a grid of colours, plus an entry that asks the desktop's colour dialog for any other one.
class TRibbonColourPicker : public TRibbonButton
{
    Q_OBJECT

public:
    TRibbonColourPicker(const QString& id, const QString& text, const QIcon& icon, TRibbonSize size,
                        QWidget* parent = nullptr);

    QColor Colour() const { return fColour; }
    // Shows `colour` without announcing it; ColourChosen is for the user's choices.
    void SetColour(const QColor& colour);

    // Replaces the grid; by default it holds greys and ten hues in three shades.
    void SetColours(const QList<QColor>& colours);
    QList<QColor> Colours() const { return fColours; }
    QToolButton* SwatchButton(int index) const;

    // The text of the entry that opens the colour dialog; without one there is no such entry.
    void SetMoreColoursText(const QString& text);
    QToolButton* MoreColoursButton() const { return fMore; }

Q_SIGNALS:
    void ColourChosen(const QColor& colour);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Choose(const QColor& colour);
    void ChooseInDialog();
    void RefreshIcon();
    void RebuildGrid();
    void PaintSwatches();

    QIcon fPicture;
    QColor fColour;
    QList<QColor> fColours;
    QList<QToolButton*> fSwatches;
    QGridLayout* fGrid;
    QToolButton* fMore;
    TRibbonArrowKeys* fKeys = nullptr;
};
