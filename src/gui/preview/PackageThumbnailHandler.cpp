/*
 * Shows the picture a zip-based document carries inside it. DoPreview reads the path, box and
 * screen ratio on the GUI thread. It decodes on a worker through fJobs and hands the image to the
 * picture view in the answer callback.
 */
#include "preview/PreviewHandlers.h"

#include "preview/PictureDecode.h"
#include "preview/PictureView.h"
#include "preview/PreviewJobs.h"

QWidget* TPackageThumbnailHandler::CreateView(QWidget* parent)
{
    auto* view = new TPictureView(parent);
    view->setObjectName(QStringLiteral("previewPackage"));
    return view;
}

bool TPackageThumbnailHandler::DoPreview()
{
    if (!fView)
        return false;
    const QString path = fPath;
    const QSize box = DeviceSize();
    const qreal ratio = fView->devicePixelRatioF();
    // Only copies go to the worker. A null image, or a view that is no longer there when the
    // answer arrives, ends in Failed.
    fJobs.Start([path, box](const TPreviewJobs::TCancelled&) {
                    return QVariant::fromValue(DecodePackageThumbnail(path, box));
                },
                [this, ratio](const QVariant& answer) {
                    const auto image = answer.value<QImage>();
                    auto* view = qobject_cast<TPictureView*>(fView.data());
                    if (image.isNull() || !view) {
                        Q_EMIT Failed();
                        return;
                    }
                    view->SetPicture(image, ratio);
                },
                this);
    return true;
}
