target_sources(twinscout-core PRIVATE dialogs/DiskInfo.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/preview/preview.cmake)
