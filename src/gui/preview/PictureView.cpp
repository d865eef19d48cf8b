/*
 * Holds one decoded picture and paints it centred, scaled down to fit the widget. The scaled
 * pixmap is kept in fShown and dropped whenever the picture or the widget size changes, so
 * paintEvent rescales only when needed.
 */
#include "preview/PictureView.h"

#include "preview/PictureDecode.h"

#include <QPainter>

TPictureView::TPictureView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TPictureView::SetPicture(const QImage& image, qreal devicePixelRatio)
{
    fImage = image;
    fRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    fShown = {};
    update();
}

void TPictureView::Clear()
{
    SetPicture({}, 1.0);
}

void TPictureView::resizeEvent(QResizeEvent* event)
{
    fShown = {};
    QWidget::resizeEvent(event);
}

void TPictureView::paintEvent(QPaintEvent*)
{
    if (fImage.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize box = (QSizeF(size()) * ratio).toSize();
    // The picture was decoded for one screen; it is shown at its size in logical pixels there.
    const QSize natural = (QSizeF(fImage.size()) * ratio / fRatio).toSize();
    const QSize target = FitInside(natural, box);
    if (fShown.isNull() || fShown.size() != target) {
        fShown = QPixmap::fromImage(
            target == fImage.size()
                ? fImage
                : fImage.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        fShown.setDevicePixelRatio(ratio);
    }
    const QSizeF logical = QSizeF(target) / ratio;
    // The position is centred in logical coordinates, and the pixmap's ratio makes it draw at
    // target divided by ratio.
    const QPointF topLeft((width() - logical.width()) / 2, (height() - logical.height()) / 2);
    QPainter painter(this);
    painter.drawPixmap(topLeft, fShown);
}
