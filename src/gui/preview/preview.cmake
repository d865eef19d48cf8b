# The preview pane; PDF pages through QtPdf.
find_package(Qt6 REQUIRED COMPONENTS Pdf)
target_sources(twinscout-gui PRIVATE
  preview/AudioInfoHandler.cpp
  preview/FramePreview.cpp
  preview/PackageThumbnailHandler.cpp
  preview/PathLabel.cpp
  preview/PdfPreviewHandler.cpp
  preview/PictureDecode.cpp
  preview/PictureView.cpp
  preview/PreviewArea.cpp
  preview/PreviewHandler.cpp
  preview/PreviewHandlers.h
  preview/PreviewJobs.cpp
  preview/TextPreviewHandler.cpp
)
target_link_libraries(twinscout-gui PRIVATE Qt6::Pdf)
