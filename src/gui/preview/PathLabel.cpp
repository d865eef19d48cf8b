/*
 * Keeps the label's text as the stored path cut in the middle to the label's current width, and
 * cuts it again on each new path and each resize.
 */
#include "preview/PathLabel.h"

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void TPathLabel::SetPath(const QString& path)
{
    fPath = path;
    setToolTip(path);
    Elide();
}

QSize TPathLabel::minimumSizeHint() const
{
    // A zero minimum width lets layouts shrink the label freely.
    return {0, QLabel::minimumSizeHint().height()};
}

void TPathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void TPathLabel::Elide()
{
    setText(fontMetrics().elidedText(fPath, Qt::ElideMiddle, qMax(0, contentsRect().width())));
}
