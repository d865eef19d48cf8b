find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(twinscout-gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EmptyResultArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GroupBracket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureCompare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintPageBreaks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultPrinter.cpp
)
target_link_libraries(twinscout-gui PUBLIC Qt6::PrintSupport)
