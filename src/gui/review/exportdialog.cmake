# The window's export: save dialog and failure report around the core writers.
target_sources(twinscout-gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportDialog.cpp)
