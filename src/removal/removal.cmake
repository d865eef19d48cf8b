# Backup archives and their restore. Debian's libzip CMake config also needs the zipcmp,
# zipmerge and ziptool packages installed.
find_package(libzip REQUIRED)
find_package(ZLIB REQUIRED)
target_sources(twinscout-core PRIVATE
  removal/ArchiveContents.cpp
  removal/ArchiveReader.cpp
  removal/BackupArchive.cpp
  removal/BackupList.cpp
  removal/RestoreArchive.cpp
)
target_link_libraries(twinscout-core PRIVATE libzip::zip ZLIB::ZLIB)
