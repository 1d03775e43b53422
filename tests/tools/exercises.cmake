# Every exercise of the sample book, solved from the menu as a pupil would: right answers and the correct
# overlay, try again, wrong answers and the wrong overlay; each session's output byte for byte.
file(GLOB exercise_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/exercises/*.txt)
foreach(script ${exercise_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME exercises.${name}
           COMMAND bash -c "set -o pipefail; $<TARGET_FILE:ebook-replay> book tests/tools/exercises/${name}.txt | diff -u tests/tools/exercises/${name}.expected -"
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endforeach()
