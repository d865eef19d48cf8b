twinscout_add_test(tst_commandtable ribbon/tst_commandtable.cpp)
target_compile_definitions(tst_commandtable PRIVATE TWINSCOUT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
