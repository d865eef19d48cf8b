find_package(Qt6 REQUIRED COMPONENTS WebChannel WebEngineWidgets)
target_sources(twinscout-gui PRIVATE
  online/BrowserHandOff.cpp
  online/CaptionBar.cpp
  online/FrmCatch.cpp
  online/FrmUpdate.cpp
  online/PellSupportForm.cpp
  online/ScreenCapture.cpp
  online/ScreenSnapshot.cpp
  online/WebEngineStart.cpp
)
target_link_libraries(twinscout-gui PUBLIC Qt6::WebChannel Qt6::WebEngineWidgets)
