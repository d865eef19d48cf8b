/*
 * Keeps a word-wrapped label exactly as tall as its text needs at its width, rerunning FitHeight
 * on each text, width or font change.
 */
#include "StatusLabel.h"

#include <QResizeEvent>

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    FitHeight();
}

void TStatusLabel::SetText(const QString& text)
{
    setText(text);
    FitHeight();
}

void TStatusLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Height changes, including those FitHeight makes itself, do not run it again.
    if (event->size().width() != event->oldSize().width())
        FitHeight();
}

void TStatusLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitHeight();
}

void TStatusLabel::FitHeight()
{
    // A fixed height of its own would hold the label's answer at that height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const int lines = heightForWidth(width());
    // Without a positive answer, the label keeps one line of its font's height.
    setFixedHeight(lines > 0 ? lines : fontMetrics().height());
}
