twinscout_add_test(tst_framepreview gui/preview/tst_framepreview.cpp)
target_link_libraries(tst_framepreview PRIVATE twinscout-gui twinscout-test-media)
