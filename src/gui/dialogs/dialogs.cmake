target_sources(twinscout-gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrmSelPath.cpp)
target_sources(twinscout-gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrmAbout.cpp)
target_sources(twinscout-gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrmInput.cpp)
target_sources(twinscout-gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrmDFSettings.cpp)
