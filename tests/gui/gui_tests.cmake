twinscout_add_test(tst_resultlist gui/tst_resultlist.cpp)
target_link_libraries(tst_resultlist PRIVATE twinscout-gui)
twinscout_add_test(tst_ribbonicons gui/tst_ribbonicons.cpp)
target_link_libraries(tst_ribbonicons PRIVATE twinscout-gui)
# The libzip version is asked of libzip itself, not of the dialog's source.
find_package(libzip REQUIRED)
twinscout_add_test(tst_frmabout gui/tst_frmabout.cpp)
target_link_libraries(tst_frmabout PRIVATE twinscout-gui libzip::zip)
