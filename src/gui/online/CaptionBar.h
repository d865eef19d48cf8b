#pragma once

#include <QColor>
#include <QWidget>

class TOrbSkinManager;

// The drawn caption bar of the frameless online windows: a colour, the title, an optional
// logo and a close button from the skin pictures; dragging it moves the window.
class TCaptionBar : public QWidget
{
    Q_OBJECT

public:
    TCaptionBar(TOrbSkinManager& skins, bool withLogo, QWidget* parent);

    void SetColor(const QColor& color);
    void SetTitle(const QString& title);
    QString Title() const { return fTitle; }

Q_SIGNALS:
    void CloseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect CloseRect() const;

    TOrbSkinManager& fSkins;
    bool fWithLogo;
    QColor fColor;
    QString fTitle;
    bool fHover = false;
    bool fPressed = false;
    QPoint fDragOffset;
    bool fDragging = false;
};
