twinscout_add_test(tst_ribbonbar gui/ribbon/tst_ribbonbar.cpp)
target_link_libraries(tst_ribbonbar PRIVATE twinscout-gui)
# The bar on a 1366x768 laptop screen at scale 2, where 800 px are 1600 device pixels.
add_test(NAME tst_ribbonbar_scale2 COMMAND tst_ribbonbar)
set_tests_properties(tst_ribbonbar_scale2 PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/gui/screen-1366x768.json;QT_SCALE_FACTOR=2")
