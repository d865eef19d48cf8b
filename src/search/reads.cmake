# Candidates' contents read many files at a time through io_uring where the kernel allows it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(Uring REQUIRED IMPORTED_TARGET GLOBAL liburing)
target_sources(twinscout-core PRIVATE search/ContentReads.cpp search/UringReader.cpp)
target_link_libraries(twinscout-core PRIVATE PkgConfig::Uring)
