target_sources(twinscout-gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EmptyResultArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GroupBracket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultModel.cpp
)
