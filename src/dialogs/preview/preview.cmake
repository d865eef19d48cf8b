# The preview pane's file handling: what shows a file, and reading what it shows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PreviewMedia REQUIRED IMPORTED_TARGET libavformat libavutil libffmpegthumbnailer)
target_sources(twinscout-core PRIVATE
  dialogs/preview/PreviewHandlerId.cpp
  dialogs/preview/MediaLibrary.cpp
  dialogs/preview/PackageThumbnail.cpp
  dialogs/preview/TextFileTest.cpp
  dialogs/preview/ThumbnailCache.cpp
)

# The media readers over ffmpeg, loaded when the preview first reads a media file. Hidden but
# for their entries: the program has functions of the same names that lead here.
add_library(twinscout-media MODULE
  dialogs/preview/MediaEntry.cpp
  dialogs/preview/MediaInfo.cpp
  dialogs/preview/MediaLog.cpp
  dialogs/preview/VideoFrame.cpp
)
target_include_directories(twinscout-media PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(twinscout-media PRIVATE Qt6::Core PkgConfig::PreviewMedia
  twinscout_compile_options)
set_target_properties(twinscout-media PROPERTIES CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(TARGETS twinscout-media LIBRARY DESTINATION ${twinscout_private_library_dir})
# Whatever reads media finds the library beside it in the build tree.
add_dependencies(twinscout-core twinscout-media)
