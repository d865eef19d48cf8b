#pragma once

#include <QWidget>

// The preview pane's lower part: it shows a handler's view, a picture, or a text in its middle
// when there is nothing to show.
class TPreviewArea : public QWidget
{
    Q_OBJECT

public:
    explicit TPreviewArea(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return fCaption; }

Q_SIGNALS:
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString fCaption;
};
