# The online windows. The parts without a web engine stay in the program; the web windows
# form libtwinscout-web.so, which the program loads when the first of them opens.
target_sources(twinscout-gui PRIVATE
  online/BrowserHandOff.cpp
  online/CaptionBar.cpp
  online/FrmCatch.cpp
  online/ScreenCapture.cpp
  online/ScreenSnapshot.cpp
  online/WebEngineStart.cpp
  online/WebWindows.cpp
)

find_package(Qt6 REQUIRED COMPONENTS WebChannel WebEngineWidgets)
# The web windows as a static library too, for the tests that drive them directly.
add_library(twinscout-webwindows STATIC
  online/FrmUpdate.cpp
  online/PellSupportForm.cpp
  online/WebPageGuards.cpp
)
target_link_libraries(twinscout-webwindows
  PUBLIC twinscout-gui Qt6::WebChannel Qt6::WebEngineWidgets
  PRIVATE twinscout_compile_options)
# What the library below takes copies of must be built for a shared object.
set_target_properties(twinscout-core twinscout-gui twinscout-webwindows PROPERTIES
  POSITION_INDEPENDENT_CODE ON)

# The library holds its own copy of what it uses of the program, so that it loads even where
# the program lacks a piece; the program exports its symbols (ENABLE_EXPORTS), and those take
# precedence, so both share one language table, one configuration and one set of types.
add_library(twinscout-web MODULE online/WebWindowsEntry.cpp)
target_link_libraries(twinscout-web PRIVATE twinscout-webwindows twinscout_compile_options)
set_target_properties(twinscout-web PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(TARGETS twinscout-web LIBRARY DESTINATION ${twinscout_private_library_dir})
