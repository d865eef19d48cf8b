find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
target_sources(twinscout-gui PRIVATE
  online/CaptionBar.cpp
  online/FrmCatch.cpp
  online/FrmUpdate.cpp
  online/ScreenCapture.cpp
  online/ScreenSnapshot.cpp
  online/WebEngineStart.cpp
)
target_link_libraries(twinscout-gui PUBLIC Qt6::WebEngineWidgets)
