#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture centred in its space, scaled down smoothly when the space is smaller.
class TPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureView(QWidget* parent = nullptr);

    // `image` is in device pixels of a screen with `devicePixelRatio`.
    void SetPicture(const QImage& image, qreal devicePixelRatio);
    void Clear();
    const QImage& Picture() const { return fImage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage fImage;
    qreal fRatio = 1.0;
    QPixmap fShown; // fImage at the size it is drawn, made again when that size changes
};
