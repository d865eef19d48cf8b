#pragma once

#include "preview/PreviewHandler.h"

// The first pages of a PDF document, one under the other, rendered on a worker.
class TPdfPreviewHandler : public TPreviewHandler
{
    Q_OBJECT

public:
    using TPreviewHandler::TPreviewHandler;
    bool DoPreview() override;
    static constexpr int kMaxPages = 5;

protected:
    QWidget* CreateView(QWidget* parent) override;
};
