/*
 * Paints a fixed-height caption strip and turns its mouse input into window dragging and a close
 * signal. Press, move and release share fPressed, fHover and fDragging: a press on the close area
 * arms it, a press anywhere else starts a drag, and the release ends both.
 */
#include "CaptionBar.h"

#include "ui/BuiltInSkins.h"
#include "ui/OrbSkinManager.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHeight = 30;
constexpr int kCloseWidth = 46;

} // namespace

TCaptionBar::TCaptionBar(TOrbSkinManager& skins, bool withLogo, QWidget* parent)
    : QWidget(parent), fSkins(skins), fWithLogo(withLogo), fColor(43, 130, 213)
{
    setFixedHeight(kHeight);
    setMouseTracking(true);
}

void TCaptionBar::SetColor(const QColor& color)
{
    fColor = color;
    update();
}

void TCaptionBar::SetTitle(const QString& title)
{
    fTitle = title;
    update();
}

// The close area is the right-hand 46 pixels over the full 30-pixel height; at a width of 490 it
// spans x 444 to 489.
QRect TCaptionBar::CloseRect() const
{
    return QRect(width() - kCloseWidth, 0, kCloseWidth, kHeight);
}

void TCaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fColor);
    // The skin row drawn is the one made for this screen's scaling.
    fSkins.Dfactor = devicePixelRatioF();
    // The title starts 4 pixels in, or 29 with the logo (7 margin, 16 logo, 6 gap). It stops 4
    // pixels short of the close area and is cut off on the right with an ellipsis.
    int left = 4;
    if (fWithLogo) {
        fSkins.DrawSkin(painter, bsLogo, 0, QRect(7, (kHeight - 16) / 2, 16, 16));
        left = 29;
    }
    QFont caption = font();
    caption.setBold(true);
    caption.setPixelSize(13);
    painter.setFont(caption);
    painter.setPen(QColor(250, 250, 250));
    const QRect text(left, 0, CloseRect().left() - left - 4, kHeight);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(fTitle, Qt::ElideRight, text.width()));
    // Skin picture 2 while pressed, 1 while hovered, 0 otherwise.
    fSkins.DrawSkin(painter, bsCloseButton, fPressed ? 2 : (fHover ? 1 : 0), CloseRect());
}

void TCaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CloseRect().contains(event->position().toPoint())) {
        fPressed = true;
        update();
        return;
    }
    fDragging = true;
    // The offset from the window frame's corner to the grab point, so the window follows the mouse
    // without jumping.
    fDragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TCaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    const bool hover = CloseRect().contains(event->position().toPoint());
    if (hover != fHover) {
        fHover = hover;
        update();
    }
    if (fDragging)
        window()->move(event->globalPosition().toPoint() - fDragOffset);
}

void TCaptionBar::mouseReleaseEvent(QMouseEvent* event)
{
    fDragging = false;
    if (fPressed) {
        fPressed = false;
        update();
        // CloseClicked fires only when the button is released still inside the close area; sliding
        // off first cancels it.
        if (CloseRect().contains(event->position().toPoint()))
            Q_EMIT CloseClicked();
    }
}

void TCaptionBar::leaveEvent(QEvent*)
{
    fHover = false;
    update();
}
