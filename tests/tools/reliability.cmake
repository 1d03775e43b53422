# Reliability runs: the random pupil (100,000 steps in four seeds, run side by side), eight virtual
# hours of a kiosk, the broken-media run with the desktop mixer, and a short run of each fuzz target.
if(TARGET ebook-monkey)
  foreach(seed 1 2 3 4)
    add_test(NAME monkey_seed${seed}
             COMMAND ebook-monkey ${CMAKE_SOURCE_DIR}/book --seed ${seed} --steps 25000)
    set_tests_properties(monkey_seed${seed} PROPERTIES TIMEOUT 900)
  endforeach()
  add_test(NAME kiosk_8_hours COMMAND ebook-monkey ${CMAKE_SOURCE_DIR}/book --seed 1 --kiosk 8)
  set_tests_properties(kiosk_8_hours PROPERTIES TIMEOUT 1200)
endif()
if(TARGET test_reliability AND TARGET ebook_monkey_core)
  target_link_libraries(test_reliability PRIVATE ebook_monkey_core)
endif()
# Each fuzz target for 15 seconds; skipped (77) where clang's fuzzer runtime is missing.
add_test(NAME fuzz_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR}/fuzz 15)
set_tests_properties(fuzz_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
# The desktop mixer with every sound of the book broken in some way: the book keeps working.
if(TARGET ebook-monkey AND EBOOK_DESKTOP)
  add_test(NAME monkey_broken_media
           COMMAND ebook-monkey ${CMAKE_SOURCE_DIR}/book --seed 7 --steps 10000
                   --broken-media ${CMAKE_SOURCE_DIR}/tests/corpus/broken-media)
  set_tests_properties(monkey_broken_media PROPERTIES TIMEOUT 900)
endif()
