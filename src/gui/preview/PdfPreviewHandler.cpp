/*
 * Renders the first pages of a PDF on a worker and stacks them in a scroll area, one under the
 * other. DoPreview works out the page width in device pixels on the GUI thread. The answer
 * callback builds a new column of labels and replaces the scroll area's widget with it.
 */
#include "preview/PreviewHandlers.h"

#include "preview/PictureDecode.h"
#include "preview/PreviewJobs.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

// Lets the list of pages travel inside the QVariant the worker returns.
Q_DECLARE_METATYPE(QList<QImage>)

QWidget* TPdfPreviewHandler::CreateView(QWidget* parent)
{
    auto* view = new QScrollArea(parent);
    view->setObjectName(QStringLiteral("previewPdf"));
    view->setFrameShape(QFrame::NoFrame);
    // The sheet follows the area's width, and with no horizontal scroll bar the pages only scroll
    // vertically.
    view->setWidgetResizable(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setBackgroundRole(QPalette::Mid);
    return view;
}

bool TPdfPreviewHandler::DoPreview()
{
    auto* view = qobject_cast<QScrollArea*>(fView.data());
    if (!view)
        return false;
    const qreal ratio = view->devicePixelRatioF();
    // Pages fill the width left beside the scroll bar, with a margin of 6 on each side.
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a 400-wide view with a 16-pixel scroll bar gives 372 logical pixels, which is
    // 744 device pixels at ratio 2. The floor of 32 applies to tiny views.
    const int logicalWidth = qMax(32, view->width() - scrollBar - 12);
    const int width = qRound(logicalWidth * ratio);
    const QString path = fPath;
    fJobs.Start(
        [path, width](const TPreviewJobs::TCancelled& cancelled) {
            return QVariant::fromValue(RenderPdfPages(path, width, kMaxPages, *cancelled));
        },
        [this, ratio](const QVariant& answer) {
            const auto pages = answer.value<QList<QImage>>();
            auto* area = qobject_cast<QScrollArea*>(fView.data());
            if (pages.isEmpty() || !area) {
                Q_EMIT Failed();
                return;
            }
            auto* sheet = new QWidget;
            auto* column = new QVBoxLayout(sheet);
            column->setContentsMargins(6, 6, 6, 6);
            column->setSpacing(6);
            for (const QImage& page : pages) {
                // Pages without a background of their own are paper-white.
                QImage paper(page.size(), QImage::Format_RGB32);
                paper.fill(Qt::white);
                QPainter(&paper).drawImage(0, 0, page);
                // Tagging each pixmap with the ratio makes it draw at its logical size.
                QPixmap pixmap = QPixmap::fromImage(paper);
                pixmap.setDevicePixelRatio(ratio);
                auto* label = new QLabel(sheet);
                label->setPixmap(pixmap);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                column->addWidget(label);
            }
            column->addStretch(1);
            area->setWidget(sheet);
        },
        this);
    return true;
}
