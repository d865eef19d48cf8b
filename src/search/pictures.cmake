# The picture search: finding, fingerprint index and grouping in the core.
target_sources(twinscout-core PRIVATE search/PictureFingerprint.cpp search/PictureGroups.cpp
  search/PictureIndex.cpp search/PictureSearch.cpp)

# The picture decoders over Qt Gui's image readers, loaded when a search first reads a picture.
# Hidden but for their entries.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_library(twinscout-pictures MODULE search/PictureDecoder.cpp search/PictureHash.cpp)
target_link_libraries(twinscout-pictures PRIVATE Qt6::Gui twinscout_compile_options)
set_target_properties(twinscout-pictures PROPERTIES CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(TARGETS twinscout-pictures LIBRARY DESTINATION ${twinscout_private_library_dir})
# Whatever searches finds the library beside it in the build tree.
add_dependencies(twinscout-core twinscout-pictures)
