# One place for the flags every target of the project is built with.
add_library(twinscout_compile_options INTERFACE)
target_compile_options(twinscout_compile_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations)
option(TWINSCOUT_WERROR "Treat warnings as errors" ON)
if(TWINSCOUT_WERROR)
  target_compile_options(twinscout_compile_options INTERFACE -Werror)
endif()
target_compile_definitions(twinscout_compile_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
  TWINSCOUT_VERSION="${PROJECT_VERSION}")
