# Fill and scroll timings of the result list; run by hand, never part of ctest.
add_executable(twinscout-listbench ${CMAKE_CURRENT_LIST_DIR}/ListFillBench.cpp)
target_link_libraries(twinscout-listbench PRIVATE twinscout-gui twinscout_compile_options)
