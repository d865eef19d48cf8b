#pragma once

#include <QFrame>

// A drop-down panel of the ribbon (a collapsed group, a gallery, a colour grid). It closes on
// a click outside, as every popup does, and on Escape, which a plain popup widget ignores.
class TRibbonPopup : public QFrame
{
    Q_OBJECT

public:
    explicit TRibbonPopup(QWidget* parent);

    // Opens under `anchor` (above it when the screen has no room below), kept on the screen,
    // with the keyboard on its first control so arrows and Tab work at once.
    void ShowBelow(QWidget* anchor);

Q_SIGNALS:
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
