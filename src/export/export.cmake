# The result list written as CSV, text, HTML or an xlsx workbook.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_sources(twinscout-core PRIVATE
  export/CsvExport.cpp
  export/ExportFile.cpp
  export/ExportKind.cpp
  export/ExportRow.cpp
  export/ExportTarget.cpp
  export/HtmlExport.cpp
  export/LineWriter.cpp
  export/ShownText.cpp
  export/TextExport.cpp
  export/XlsxExport.cpp
)
# Loaded on the first workbook (export/LazyXlsx.h): its headers only.
list(GET XLSXWRITER_LINK_LIBRARIES 0 twinscout_xlsxwriter_file)
twinscout_soname(twinscout_xlsxwriter_soname ${twinscout_xlsxwriter_file})
target_include_directories(twinscout-core PRIVATE ${XLSXWRITER_INCLUDE_DIRS})
target_compile_definitions(twinscout-core PRIVATE
  TWINSCOUT_LIBXLSXWRITER_SONAME="${twinscout_xlsxwriter_soname}")
