# MB/s of the MD5 kernels on buffers in memory; run by hand, never part of ctest.
add_executable(twinscout-md5bench ${CMAKE_CURRENT_LIST_DIR}/Md5LanesBench.cpp)
target_link_libraries(twinscout-md5bench PRIVATE twinscout-core twinscout_compile_options)
