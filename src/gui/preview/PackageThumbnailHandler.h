#pragma once

#include "preview/PreviewHandler.h"

// OpenDocument files and EPUB books: the thumbnail or the cover they carry inside.
class TPackageThumbnailHandler : public TPreviewHandler
{
    Q_OBJECT

public:
    using TPreviewHandler::TPreviewHandler;
    bool DoPreview() override;

protected:
    QWidget* CreateView(QWidget* parent) override;
};
