target_sources(twinscout-core PRIVATE dialogs/DiskInfo.cpp)
