# The desktop entry, the metainfo, the manual pages and the shell completions, checked by the
# tools the distributions use and against the programs' usage texts.
set(twinscout_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
add_test(NAME packaging_desktop_entry
  COMMAND desktop-file-validate ${twinscout_packaging_dir}/io.github.twinscout.Twinscout.desktop)
add_test(NAME packaging_metainfo
  COMMAND appstreamcli validate --no-net
          ${CMAKE_BINARY_DIR}/packaging/io.github.twinscout.Twinscout.metainfo.xml)
foreach(mode man completions)
  add_test(NAME packaging_${mode}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-docs.sh ${mode}
            $<TARGET_FILE:twinscout-cli> $<TARGET_FILE:twinscout> ${twinscout_packaging_dir})
  set_tests_properties(packaging_${mode} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
# Both tools pass some warnings with status 0; they count as failures here.
set_tests_properties(packaging_desktop_entry PROPERTIES FAIL_REGULAR_EXPRESSION "(error|warning):")
set_tests_properties(packaging_metainfo PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)[EW]: ")
# The libraries loaded only when needed stay out of a scan and out of the window's start.
add_test(NAME packaging_cli_libraries
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-libraries.sh cli
          $<TARGET_FILE:twinscout-cli>)
add_test(NAME packaging_window_libraries
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-libraries.sh window
          $<TARGET_FILE:twinscout>)
add_test(NAME packaging_mime
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-mime.sh
          ${twinscout_packaging_dir}/io.github.twinscout.Twinscout.mime.xml)
set_tests_properties(packaging_mime PROPERTIES SKIP_RETURN_CODE 77)
