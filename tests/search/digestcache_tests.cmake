twinscout_add_test(tst_digestcache search/tst_digestcache.cpp)
# The tests write and inspect the database directly too.
if(NOT TARGET PkgConfig::Sqlite3)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(Sqlite3 REQUIRED IMPORTED_TARGET sqlite3)
endif()
target_link_libraries(tst_digestcache PRIVATE PkgConfig::Sqlite3)
add_dependencies(tst_digestcache twinscout-cli)
twinscout_add_test(tst_searchdigestcache search/tst_searchdigestcache.cpp)
