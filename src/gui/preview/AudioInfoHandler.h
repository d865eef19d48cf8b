#pragma once

#include "preview/PreviewHandler.h"

// Audio: the duration and the tags the media library reads, under the info block. Nothing
// more when it reads none.
class TAudioInfoHandler : public TPreviewHandler
{
    Q_OBJECT

public:
    using TPreviewHandler::TPreviewHandler;
    bool DoPreview() override;

protected:
    QWidget* CreateView(QWidget* parent) override;
};
