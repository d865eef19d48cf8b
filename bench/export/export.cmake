# Export timings of a large list; run by hand, never part of ctest.
add_executable(twinscout-exportbench ${CMAKE_CURRENT_LIST_DIR}/ExportBench.cpp)
target_link_libraries(twinscout-exportbench PRIVATE twinscout-core twinscout_compile_options)
