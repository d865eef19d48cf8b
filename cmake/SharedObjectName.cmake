# The soname written in a shared library, for the programs that load it by name on first use
# (platform/LazyLibrary.h) instead of linking it.
function(twinscout_soname out library_file)
  execute_process(COMMAND ${CMAKE_READELF} -d ${library_file}
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  string(REGEX MATCH "Library soname: \\[([^]]+)\\]" found "${dynamic}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no soname found in ${library_file}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
