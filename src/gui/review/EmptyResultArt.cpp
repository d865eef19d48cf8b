/*
 * Draws the empty-result picture in a fixed 208 × 182 design space that PaintEmptyResultArt maps
 * onto the target rectangle. It then paints a floor shadow, a back sheet, a front sheet and a
 * magnifier in that order, so each later shape overlaps the earlier ones. The painter state is
 * saved and restored around the whole picture and around each sheet, so the caller gets its
 * painter back unchanged.
 */
#include "EmptyResultArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kWidth = 208;
constexpr qreal kHeight = 182;

const QColor kShadow(0xE4, 0xE4, 0xE4);
const QColor kBackSheet(0xEE, 0xEE, 0xEE);
const QColor kFrontSheet(0xFB, 0xFB, 0xFB);
const QColor kEdge(0xB4, 0xB4, 0xB4);
const QColor kFold(0xD6, 0xD6, 0xD6);
const QColor kTextLine(0xD0, 0xD0, 0xD0);
const QColor kHandle(0x7A, 0x7A, 0x7A);
const QColor kAccent(0x2E, 0x8B, 0xC0);

// A page with a folded top-right corner and a few grey lines standing in for text, drawn
// around its centre turned by `degrees`.
void DrawSheet(QPainter& painter, const QPointF& centre, qreal degrees, const QColor& fill)
{
    constexpr qreal w = 86;
    constexpr qreal h = 112;
    constexpr qreal fold = 20;
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    // Shifting back by half the page after rotating makes the page turn about `centre`: with w 86
    // and h 112, the page reaches 43 to either side and 56 up and down.
    painter.translate(-w / 2, -h / 2);

    QPainterPath page;
    page.moveTo(0, 0);
    // The top edge stops `fold` short of the right side, and the diagonal to (w, fold) cuts off
    // the corner that the triangle below fills.
    page.lineTo(w - fold, 0);
    page.lineTo(w, fold);
    page.lineTo(w, h);
    page.lineTo(0, h);
    page.closeSubpath();
    painter.setPen(QPen(kEdge, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(page);

    QPainterPath corner;
    corner.moveTo(w - fold, 0);
    corner.lineTo(w - fold, fold);
    corner.lineTo(w, fold);
    corner.closeSubpath();
    painter.setBrush(kFold);
    painter.drawPath(corner);

    painter.setPen(QPen(kTextLine, 4, Qt::SolidLine, Qt::RoundCap));
    const qreal lineEnds[] = {44, 62, 66, 58, 66, 40};
    for (int i = 0; i < 6; ++i) {
        const qreal y = 34 + i * 12;
        painter.drawLine(QPointF(12, y), QPointF(12 + lineEnds[i], y));
    }
    painter.restore();
}

void DrawMagnifier(QPainter& painter)
{
    const QPointF lens(128, 106);
    constexpr qreal radius = 30;

    // The handle first, so the rim covers its inner end.
    painter.setPen(QPen(kHandle, 12, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 31 from the lens centre, which lies under the 7-wide rim, since the
    // rim spans radii 26.5 to 33.5.
    painter.drawLine(QPointF(150, 128), QPointF(178, 156));

    QColor glass = kAccent;
    glass.setAlpha(40);
    painter.setPen(QPen(kAccent, 7));
    painter.setBrush(glass);
    painter.drawEllipse(lens, radius, radius);

    // A short glint on the glass.
    painter.setPen(QPen(QColor(255, 255, 255, 210), 4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF glint(lens.x() - 19, lens.y() - 19, 38, 38);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this
    // 60° arc starting at 100° lies on the upper left of the glass.
    painter.drawArc(glint, 100 * 16, 60 * 16);
}

} // namespace

void PaintEmptyResultArt(QPainter& painter, const QRect& target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(target.topLeft());
    // Width and height scale separately, so a target of another shape stretches the picture.
    painter.scale(target.width() / kWidth, target.height() / kHeight);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kShadow);
    painter.drawEllipse(QPointF(104, 168), 78, 8);

    DrawSheet(painter, QPointF(78, 84), -8, kBackSheet);
    DrawSheet(painter, QPointF(112, 90), 5, kFrontSheet);
    DrawMagnifier(painter);
    painter.restore();
}
