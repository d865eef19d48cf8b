# Folders compared by what they hold, from a finished search's records and digests.
target_sources(twinscout-core PRIVATE folders/CompareFolders.cpp folders/ContainedFolders.cpp
  folders/EqualFolders.cpp folders/FolderTree.cpp)
