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
target_link_libraries(twinscout-core PRIVATE PkgConfig::XLSXWRITER)
