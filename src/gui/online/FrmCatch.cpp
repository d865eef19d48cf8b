/*
 * Shows a frozen screen image over a screen area and lets a left-button drag pick a rectangle of
 * it. A press sets both corners, a move updates fEnd, and the release maps the rectangle into
 * snapshot pixels, copies them into NewPng and accepts. fSelecting tells the painter whether to
 * draw the outline.
 */
#include "FrmCatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The outline, and the faint shade over what is picked.
const QColor kOutline(0, 248, 248);
const QColor kTint(0, 0, 0, 26);

} // namespace

TFrmCatch::TFrmCatch(const QImage& snapshot, const QRect& screenArea, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), fSnapshot(snapshot)
{
    setCursor(Qt::CrossCursor);
    setGeometry(screenArea);
    setFocusPolicy(Qt::StrongFocus);
}

// Start (50, 40) and end (10, 60) give x 10, y 40, width 40, height 20.
QRect TFrmCatch::Picked() const
{
    // From the smaller corner up to the larger one, which is left out, whichever way the drag
    // ran.
    return QRect(QPoint(qMin(fStart.x(), fEnd.x()), qMin(fStart.y(), fEnd.y())),
                 QSize(qAbs(fEnd.x() - fStart.x()), qAbs(fEnd.y() - fStart.y())));
}

QRect TFrmCatch::SelectionInSnapshot() const
{
    const QRect area = Picked();
    if (width() <= 0 || height() <= 0)
        return {};
    // Scale from window to snapshot: a 1000-pixel-wide window over a 2000-pixel snapshot gives sx
    // = 2, so window x 10 maps to 20. The result is clipped to the snapshot.
    const qreal sx = qreal(fSnapshot.width()) / width();
    const qreal sy = qreal(fSnapshot.height()) / height();
    return QRect(qRound(area.left() * sx), qRound(area.top() * sy), qRound(area.width() * sx),
                 qRound(area.height() * sy))
        .intersected(fSnapshot.rect());
}

void TFrmCatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), fSnapshot);
    if (!fSelecting)
        return;
    const QRect picked = Picked();
    // The shade starts one pixel inside the outline's top and left edges.
    painter.fillRect(picked.adjusted(1, 1, 0, 0), kTint);
    painter.setPen(kOutline);
    painter.drawRect(picked);
}

void TFrmCatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return; // cancels on release
    fStart = fEnd = event->position().toPoint();
    // A middle-button press moves the corners but starts no selection.
    fSelecting = event->button() == Qt::LeftButton;
    update();
}

void TFrmCatch::mouseMoveEvent(QMouseEvent* event)
{
    if (!fSelecting)
        return;
    fEnd = event->position().toPoint();
    update();
}

void TFrmCatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        reject();
        return;
    }
    if (event->button() != Qt::LeftButton || !fSelecting)
        return;
    fEnd = event->position().toPoint();
    fSelecting = false;
    update();
    // A click without a drag picks nothing; the user may try again.
    if (fStart.x() == fEnd.x() || fStart.y() == fEnd.y())
        return;
    const QRect area = SelectionInSnapshot();
    if (area.isEmpty())
        return;
    NewPng = fSnapshot.copy(area);
    accept();
}

void TFrmCatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyPressEvent(event);
}
