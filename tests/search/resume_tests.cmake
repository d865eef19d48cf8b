twinscout_add_test(tst_resumescan search/tst_resumescan.cpp)
twinscout_add_test(tst_cliresume cli/tst_cliresume.cpp)
add_dependencies(tst_cliresume twinscout-cli)
