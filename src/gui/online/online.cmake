target_sources(twinscout-gui PRIVATE
  online/FrmCatch.cpp
  online/ScreenCapture.cpp
  online/ScreenSnapshot.cpp
)
