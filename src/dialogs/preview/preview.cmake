# The preview pane's file handling: what shows a file, and reading what it shows.
target_sources(twinscout-core PRIVATE
  dialogs/preview/PreviewHandlerId.cpp
)
