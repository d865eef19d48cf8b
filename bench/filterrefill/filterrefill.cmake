# The file-type filter's refill of 200,000 rows; run by hand, never part of ctest.
add_executable(twinscout-filterbench ${CMAKE_CURRENT_LIST_DIR}/FilterRefillBench.cpp)
target_link_libraries(twinscout-filterbench PRIVATE twinscout-gui twinscout_compile_options)
