/*
 * Shows a popup panel under an anchor widget and keeps it inside the anchor screen's available
 * area. It puts keyboard focus on its first tabbable child, closes on Escape, and emits Closed
 * whenever it hides, whatever closed it.
 */
#include "ribbon/RibbonPopup.h"

#include <QKeyEvent>
#include <QScreen>

TRibbonPopup::TRibbonPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // A palette or font given to the ribbon reaches its popups too, though they are windows.
    setAttribute(Qt::WA_WindowPropagation);
}

void TRibbonPopup::ShowBelow(QWidget* anchor)
{
    // Sizing comes first so that the height and width used below to flip and clamp the position
    // are the final ones.
    adjustSize();
    QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        if (place.y() + height() > area.bottom())
            place.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The qMax keeps the right bound from falling below the left edge, so a popup wider than
        // the screen is pinned to the screen's left.
        place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - width())));
        place.setY(qMax(area.top(), place.y()));
    }
    move(place);
    show();
    activateWindow();
    // Walks the focus chain once round from the popup and stops at the first enabled, visible,
    // tab-focusable descendant; if none exists, the loop ends back at the popup.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) &&
            isAncestorOf(w)) {
            w->setFocus(Qt::PopupFocusReason);
            break;
        }
    }
}

void TRibbonPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TRibbonPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT Closed();
}
