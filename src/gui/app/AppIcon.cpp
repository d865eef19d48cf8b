/*
 * Builds the program's icon by painting one picture at eight pixel sizes, from 16 to 256, and
 * adding each as a pixmap to a single QIcon, so the desktop can pick the size nearest to what it
 * needs. Every size is drawn from the same 64-unit design, scaled to fit.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Two sheets, one behind the other, and a magnifying glass over them: copies being found.
QPixmap DrawAppIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 64 by 64 space; at size 16 the scale is 0.25, so the 60-unit
    // backdrop covers 15 pixels.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 110, 190));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Each sheet is its rectangle with the top-right corner cut off 7 units along each edge,
    // outlined, then crossed by three text lines at 14, 20 and 26 units below its top.
    const auto sheet = [&painter](const QRectF& rect, const QColor& fill) {
        QPainterPath path;
        path.moveTo(rect.topLeft());
        path.lineTo(rect.right() - 7, rect.top());
        path.lineTo(rect.right(), rect.top() + 7);
        path.lineTo(rect.bottomRight());
        path.lineTo(rect.bottomLeft());
        path.closeSubpath();
        painter.setPen(QPen(QColor(20, 60, 110), 1.5));
        painter.setBrush(fill);
        painter.drawPath(path);
        painter.setPen(QPen(QColor(150, 170, 195), 2));
        for (int line = 0; line < 3; ++line) {
            const qreal y = rect.top() + 14 + line * 6;
            painter.drawLine(QPointF(rect.left() + 5, y), QPointF(rect.right() - 5, y));
        }
    };
    // The pale sheet is drawn first so that the white one, 10 units right and 8 down, covers part
    // of it.
    sheet(QRectF(10, 9, 26, 33), QColor(225, 235, 245));
    sheet(QRectF(20, 17, 26, 33), Qt::white);

    // The handle is drawn before the lens, so the lens ring, 9 units out and 4 wide, lies over the
    // handle's inner end at (47, 47).
    painter.setPen(QPen(QColor(255, 196, 40), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(47, 47), QPointF(56, 56));
    painter.setPen(QPen(QColor(255, 196, 40), 4));
    // Translucent white lets the sheets show through the lens.
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPointF(40, 40), 9, 9);
    return pixmap;
}

} // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawAppIcon(size));
    return icon;
}
