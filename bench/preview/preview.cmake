# The preview pane's time to show a photo and a video frame; run by hand, never part of ctest.
# It writes its video with the tests' video writer.
if(TARGET twinscout-test-media)
  add_executable(twinscout-previewbench ${CMAKE_CURRENT_LIST_DIR}/PreviewBench.cpp)
  target_link_libraries(twinscout-previewbench PRIVATE twinscout-gui twinscout-test-media
    twinscout_compile_options)
endif()
