# MD5 of several files at once in SIMD lanes. The wide kernels get their instruction sets per
# file, so the rest of the program stays baseline x86-64; the processor is asked at run time.
target_sources(twinscout-core PRIVATE
  search/md5/LaneFileDigester.cpp
  search/md5/Md5Lanes.cpp
  search/md5/Md5LanesAvx2.cpp
  search/md5/Md5LanesAvx512.cpp
  search/md5/Md5LanesScalar.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_source_files_properties(search/md5/Md5LanesAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2")
  # GCC 12's avx512fintrin.h fills "undefined" vectors by self-assignment, which
  # -Wmaybe-uninitialized reports wherever an unpack or shuffle is inlined.
  set_source_files_properties(search/md5/Md5LanesAvx512.cpp PROPERTIES COMPILE_OPTIONS
    "-mavx512f;-Wno-maybe-uninitialized")
endif()
