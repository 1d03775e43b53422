# The real e-book under a virtual X server; skipped when Xvfb or xdotool are missing.
if(EBOOK_DESKTOP AND TARGET ebook)
  add_test(NAME desktop_smoke
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/smoke.sh $<TARGET_FILE:ebook> ${CMAKE_SOURCE_DIR}/book)
  set_tests_properties(desktop_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
  # An X server that offers no shared memory (a remote display): the pixels go by plain requests.
  add_test(NAME desktop_smoke_without_shared_memory
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/smoke.sh $<TARGET_FILE:ebook> ${CMAKE_SOURCE_DIR}/book)
  set_tests_properties(desktop_smoke_without_shared_memory PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90
                       ENVIRONMENT "XVFB_OPTIONS=-extension MIT-SHM")
  add_test(NAME desktop_starts_no_other_program
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/no_child_processes.sh $<TARGET_FILE:ebook> ${CMAKE_SOURCE_DIR}/book)
  set_tests_properties(desktop_starts_no_other_program PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()
