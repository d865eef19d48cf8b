foreach(name tst_ribbonbar tst_ribbonshrink)
  twinscout_add_test(${name} gui/ribbon/${name}.cpp)
  target_sources(${name} PRIVATE gui/ribbon/DemoRibbon.cpp)
  target_link_libraries(${name} PRIVATE twinscout-gui)
  # On a 1366x768 laptop screen at scale 2, where 800 px are 1600 device pixels.
  add_test(NAME ${name}_scale2 COMMAND ${name})
  set_tests_properties(${name}_scale2 PROPERTIES TIMEOUT 60 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/gui/screen-1366x768.json;QT_SCALE_FACTOR=2")
endforeach()
