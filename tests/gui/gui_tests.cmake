twinscout_add_test(tst_resultlist gui/tst_resultlist.cpp)
target_link_libraries(tst_resultlist PRIVATE twinscout-gui)
