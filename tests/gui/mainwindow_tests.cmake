twinscout_add_test(tst_frmtscmain gui/tst_frmtscmain.cpp)
target_link_libraries(tst_frmtscmain PRIVATE twinscout-gui)
