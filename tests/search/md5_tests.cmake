twinscout_add_test(tst_md5lanes search/tst_md5lanes.cpp)
