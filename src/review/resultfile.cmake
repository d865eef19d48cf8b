# Results kept in a file: written, read back and looked at again on the disks.
target_sources(twinscout-core PRIVATE review/ResultFile.cpp review/ResultFileFields.cpp
  review/ResultFileRead.cpp review/ReopenedResult.cpp)
