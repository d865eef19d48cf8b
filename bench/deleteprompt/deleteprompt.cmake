# The time from the Delete button to its question on a result of 100,000 rows; run by hand,
# never part of ctest.
add_executable(twinscout-deletebench ${CMAKE_CURRENT_LIST_DIR}/DeletePromptBench.cpp)
target_link_libraries(twinscout-deletebench PRIVATE twinscout-gui twinscout_compile_options)
