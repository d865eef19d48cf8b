#pragma once

#include "preview/PreviewHandler.h"

// Plain text and source code, read-only in a fixed-width font: the start of the file.
class TTextPreviewHandler : public TPreviewHandler
{
    Q_OBJECT

public:
    using TPreviewHandler::TPreviewHandler;
    bool DoPreview() override;

protected:
    QWidget* CreateView(QWidget* parent) override;
};
