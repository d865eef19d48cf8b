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
# libzip is loaded on the first archive call (removal/LazyZip.h): its headers only.
get_target_property(twinscout_libzip_file libzip::zip LOCATION)
twinscout_soname(twinscout_libzip_soname ${twinscout_libzip_file})
target_include_directories(twinscout-core PRIVATE
  $<TARGET_PROPERTY:libzip::zip,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(twinscout-core PUBLIC
  TWINSCOUT_LIBZIP_SONAME="${twinscout_libzip_soname}")
target_link_libraries(twinscout-core PRIVATE ZLIB::ZLIB ${CMAKE_DL_LIBS})
