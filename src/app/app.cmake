target_sources(twinscout-core PRIVATE app/SingleInstance.cpp app/Elevation.cpp
  app/StartArguments.cpp app/PrivateLibrary.cpp)
# Installed, the libraries loaded on demand lie in a folder of their own under the library
# folder, found from the program's folder so that any prefix works.
include(GNUInstallDirs)
set(twinscout_private_library_dir ${CMAKE_INSTALL_LIBDIR}/twinscout)
set_property(SOURCE app/PrivateLibrary.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TWINSCOUT_PRIVATE_LIBRARY_DIR="../${twinscout_private_library_dir}")
