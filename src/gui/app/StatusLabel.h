#pragma once

#include <QLabel>

// The status bar's text. It wraps to the window's width instead of widening the window past a
// small screen, and is as tall as its lines at that width: a plain wrapping label guesses a
// width of its own and leaves the bar two or three lines tall for one line of text.
class TStatusLabel : public QLabel
{
public:
    explicit TStatusLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitHeight();
};
