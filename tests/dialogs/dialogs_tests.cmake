twinscout_add_test(tst_diskinfo dialogs/tst_diskinfo.cpp)
twinscout_add_test(tst_frmselpath dialogs/tst_frmselpath.cpp)
target_link_libraries(tst_frmselpath PRIVATE twinscout-gui)
include(${CMAKE_CURRENT_LIST_DIR}/preview/preview_tests.cmake)
