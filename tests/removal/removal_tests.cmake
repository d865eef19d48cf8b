# The tests build and inspect archives with libzip themselves; imported targets are seen only
# in the folder that finds them.
find_package(libzip REQUIRED)
twinscout_add_test(tst_backuparchive removal/tst_backuparchive.cpp)
target_link_libraries(tst_backuparchive PRIVATE libzip::zip)
twinscout_add_test(tst_restorearchive removal/tst_restorearchive.cpp)
target_link_libraries(tst_restorearchive PRIVATE libzip::zip)
twinscout_add_test(tst_archivecontents removal/tst_archivecontents.cpp)
