#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

// Lets the user pick a rectangle of a frozen picture of the screen with the mouse. Accepted
// with the picked pixels in NewPng; Escape or the right button cancels.
class TFrmCatch : public QDialog
{
    Q_OBJECT

public:
    // `snapshot` is the screen as it was, in device pixels; the window covers `screenArea`.
    TFrmCatch(const QImage& snapshot, const QRect& screenArea, QWidget* parent = nullptr);

    QImage NewPng;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The selection in window pixels and in snapshot pixels, right and bottom excluded.
    QRect Picked() const;
    QRect SelectionInSnapshot() const;

    QImage fSnapshot;
    QPoint fStart;
    QPoint fEnd;
    bool fSelecting = false;
};
