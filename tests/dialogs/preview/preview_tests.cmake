# The preview pane's file readers. The media fixture encodes its clips with the media
# libraries; a widget test may link it as well.
if(NOT TARGET twinscout-test-media)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TestVideo REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil)
  add_library(twinscout-test-media STATIC ${CMAKE_CURRENT_LIST_DIR}/../../common/MediaFixture.cpp)
  target_include_directories(twinscout-test-media PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../../common)
  target_link_libraries(twinscout-test-media PUBLIC Qt6::Core
    PRIVATE twinscout_compile_options PkgConfig::TestVideo)
endif()
twinscout_add_test(tst_previewfiles dialogs/preview/tst_previewfiles.cpp)
target_link_libraries(tst_previewfiles PRIVATE twinscout-test-media)
