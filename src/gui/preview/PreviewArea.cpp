/*
 * Paints the base colour and, when set, a centred wrapped caption in the placeholder colour; each
 * resize emits Resized after the base handling.
 */
#include "preview/PreviewArea.h"

#include <QPainter>

TPreviewArea::TPreviewArea(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TPreviewArea::SetCaption(const QString& caption)
{
    // Same caption: no repaint is requested.
    if (fCaption == caption)
        return;
    fCaption = caption;
    update();
}

void TPreviewArea::paintEvent(QPaintEvent*)
{
    if (fCaption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Keeps 8 pixels of margin on each side.
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, fCaption);
}

void TPreviewArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT Resized();
}
