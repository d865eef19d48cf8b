twinscout_add_test(tst_frmtscmain gui/tst_frmtscmain.cpp)
target_link_libraries(tst_frmtscmain PRIVATE twinscout-gui)
add_test(NAME smoke_twinscout COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gui/smoke.sh $<TARGET_FILE:twinscout>)
set_tests_properties(smoke_twinscout PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
# The window on a 1366x768 laptop screen, at scale 1 and at scale 2 (683x384 logical pixels).
foreach(scale 1 2)
  add_test(NAME tst_frmtscmain_scale${scale} COMMAND tst_frmtscmain minimumSizeFitsScreen)
  set_tests_properties(tst_frmtscmain_scale${scale} PROPERTIES TIMEOUT 60 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/gui/screen-1366x768.json;QT_SCALE_FACTOR=${scale}")
endforeach()
twinscout_add_test(tst_mainribbon gui/tst_mainribbon.cpp)
target_link_libraries(tst_mainribbon PRIVATE twinscout-gui)
twinscout_add_test(tst_frmbackup gui/tst_frmbackup.cpp)
target_link_libraries(tst_frmbackup PRIVATE twinscout-gui)
twinscout_add_test(tst_folderdrop gui/tst_folderdrop.cpp)
target_link_libraries(tst_folderdrop PRIVATE twinscout-gui)
twinscout_add_test(tst_onlinestartup gui/tst_onlinestartup.cpp)
target_link_libraries(tst_onlinestartup PRIVATE twinscout-gui)
twinscout_add_test(tst_frmupdate gui/tst_frmupdate.cpp)
target_link_libraries(tst_frmupdate PRIVATE twinscout-webwindows)
twinscout_add_test(tst_pellsupportform gui/tst_pellsupportform.cpp)
target_link_libraries(tst_pellsupportform PRIVATE twinscout-webwindows)
# The web engine's sandbox refuses to start as root, as tests in containers run.
set_property(TEST tst_frmupdate tst_pellsupportform APPEND PROPERTY ENVIRONMENT
  "QTWEBENGINE_DISABLE_SANDBOX=1")
# Where the window opens and what it remembers, on a 1600x1000 screen at scales 1 and 2.
twinscout_add_test(tst_windowhabits gui/tst_windowhabits.cpp)
target_link_libraries(tst_windowhabits PRIVATE twinscout-gui)
add_dependencies(tst_windowhabits twinscout-languages)
set_property(TEST tst_windowhabits APPEND PROPERTY ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/gui/screen-1600x1000.json")
add_test(NAME tst_windowhabits_scale2 COMMAND tst_windowhabits)
set_tests_properties(tst_windowhabits_scale2 PROPERTIES TIMEOUT 60 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/gui/screen-1600x1000.json;QT_SCALE_FACTOR=2")
twinscout_add_test(tst_picturemode gui/tst_picturemode.cpp)
target_link_libraries(tst_picturemode PRIVATE twinscout-gui)
