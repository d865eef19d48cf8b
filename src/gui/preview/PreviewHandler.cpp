/*
 * SetWindow replaces any old view with a new one from CreateView, placed and shown; SetRect moves
 * it and Unload deletes it. CreatePreviewHandler maps a class id to one of four handlers, or
 * returns none.
 */
#include "preview/PreviewHandler.h"

#include "dialogs/preview/PreviewHandlerId.h"
#include "preview/PreviewHandlers.h"

#include <QUuid>

void TPreviewHandler::SetWindow(QWidget* parent, const QRect& rect)
{
    Unload();
    fView = CreateView(parent);
    fView->setGeometry(rect);
    fView->show();
}

void TPreviewHandler::SetRect(const QRect& rect)
{
    if (fView)
        fView->setGeometry(rect);
}

void TPreviewHandler::Unload()
{
    // fView is a QPointer, so a view already deleted along with its parent reads as null, and
    // deleting null does nothing.
    delete fView.data();
    fView = nullptr;
}

QSize TPreviewHandler::DeviceSize() const
{
    if (!fView)
        return {};
    // Scales by the device pixel ratio: a 400×300 view at ratio 1.5 gives 600×450.
    return (QSizeF(fView->size()) * fView->devicePixelRatioF()).toSize();
}

std::unique_ptr<TPreviewHandler> CreatePreviewHandler(const QUuid& classId, TPreviewJobs& jobs)
{
    if (classId == QUuid::fromString(QLatin1String(kPlainTextHandlerId)))
        return std::make_unique<TTextPreviewHandler>(jobs);
    if (classId == QUuid::fromString(QLatin1String(kPdfHandlerId)))
        return std::make_unique<TPdfPreviewHandler>(jobs);
    if (classId == QUuid::fromString(QLatin1String(kPackageThumbnailHandlerId)))
        return std::make_unique<TPackageThumbnailHandler>(jobs);
    if (classId == QUuid::fromString(QLatin1String(kAudioInfoHandlerId)))
        return std::make_unique<TAudioInfoHandler>(jobs);
    return nullptr;
}
