# The preview pane's file handling: what shows a file, and reading what it shows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PreviewMedia REQUIRED IMPORTED_TARGET libavformat libavutil libffmpegthumbnailer)
target_sources(twinscout-core PRIVATE
  dialogs/preview/PreviewHandlerId.cpp
  dialogs/preview/MediaInfo.cpp
  dialogs/preview/MediaLog.cpp
  dialogs/preview/PackageThumbnail.cpp
  dialogs/preview/TextFileTest.cpp
  dialogs/preview/ThumbnailCache.cpp
  dialogs/preview/VideoFrame.cpp
)
target_link_libraries(twinscout-core PRIVATE PkgConfig::PreviewMedia libzip::zip)
