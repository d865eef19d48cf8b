twinscout_add_test(tst_frmtscmain gui/tst_frmtscmain.cpp)
target_link_libraries(tst_frmtscmain PRIVATE twinscout-gui)
add_test(NAME smoke_twinscout COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gui/smoke.sh $<TARGET_FILE:twinscout>)
set_tests_properties(smoke_twinscout PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
