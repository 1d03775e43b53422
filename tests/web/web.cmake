# The web page, built with this tree's tools, served and driven in Chromium; its replays must match
# this tree's ebook-replay byte for byte.
if(TARGET ebook-webpack AND EBOOK_DESKTOP)
  add_test(NAME web.browser COMMAND tests/web/web-test.sh ${CMAKE_BINARY_DIR} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(web.browser PROPERTIES TIMEOUT 900 ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
