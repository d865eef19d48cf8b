target_sources(twinscout-gui PRIVATE
  ui/FileTypeIcon.cpp
  ui/OrbWindowHint.cpp
)
