# Folders compared by what they hold, from a finished search's records and digests.
target_sources(twinscout-core PRIVATE folders/CompareFolders.cpp folders/ContainedFolders.cpp
  folders/EqualFolders.cpp folders/FolderTree.cpp
  # What the window's folder view needs: the rows a ticked folder ticks, and removing it once
  # a deletion emptied it.
  folders/FolderRows.cpp folders/EmptiedFolders.cpp)
