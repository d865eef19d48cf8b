target_sources(twinscout-gui PRIVATE
  ui/BuiltInSkins.cpp
  ui/FileTypeIcon.cpp
  ui/OrbSkinData.cpp
  ui/OrbSkinGeometry.cpp
  ui/OrbSkinManager.cpp
  ui/OrbWindowHint.cpp
)
# The caption bars' pictures, in their stored form (scripts/make-skins.py draws them).
qt_add_resources(twinscout-gui "skins"
  PREFIX "/skins"
  BASE ${PROJECT_SOURCE_DIR}/resources/skins
  FILES ${PROJECT_SOURCE_DIR}/resources/skins/close-button.skin
        ${PROJECT_SOURCE_DIR}/resources/skins/logo.skin)
