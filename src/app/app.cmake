target_sources(twinscout-core PRIVATE app/SingleInstance.cpp app/Elevation.cpp
  app/StartArguments.cpp)
