# Digests kept between runs, in SQLite.
find_package(PkgConfig REQUIRED)
pkg_check_modules(Sqlite3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
# The key of a file in it, how keys and values meet its rows, and the fingerprint kept beside
# each whole-content digest.
target_sources(twinscout-core PRIVATE search/ContentSample.cpp search/CacheFolder.cpp search/DigestCache.cpp
  search/DigestKey.cpp search/DigestRows.cpp)
target_link_libraries(twinscout-core PRIVATE PkgConfig::Sqlite3)
