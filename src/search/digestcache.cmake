# Digests kept between runs, in SQLite.
find_package(PkgConfig REQUIRED)
pkg_check_modules(Sqlite3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
target_sources(twinscout-core PRIVATE search/DigestCache.cpp)
target_link_libraries(twinscout-core PRIVATE PkgConfig::Sqlite3)
