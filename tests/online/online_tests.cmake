# The online services against local servers on 127.0.0.1; none needs a display.
twinscout_add_test(tst_installreport online/tst_installreport.cpp)
twinscout_add_test(tst_fetchurltext online/tst_fetchurltext.cpp)
twinscout_add_test(tst_hostilereplies online/tst_hostilereplies.cpp)
twinscout_add_test(tst_updateschedule online/tst_updateschedule.cpp)
twinscout_add_test(tst_updatedecision online/tst_updatedecision.cpp)
twinscout_add_test(tst_updatecheck online/tst_updatecheck.cpp)
twinscout_add_test(tst_newscheck online/tst_newscheck.cpp)
twinscout_add_test(tst_nohostnorequest online/tst_nohostnorequest.cpp)
