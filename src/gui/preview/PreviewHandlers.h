#pragma once

#include "preview/PreviewHandler.h"

// The program's own preview handlers; CreatePreviewHandler picks one by its class id.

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
