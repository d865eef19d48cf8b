# The ribbon widget kit: pages, groups and controls; it knows no command of the program.
target_sources(twinscout-gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RibbonArrowKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonColourPicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonComboBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonGallery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonSpinner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RibbonText.cpp
)
