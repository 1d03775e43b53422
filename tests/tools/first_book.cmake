# The example book of the docs' walk-through: complete for the checker, and its exercise solved.
add_test(NAME first_book.check_is_complete
         COMMAND bash -c "out=$($<TARGET_FILE:ebook-check> examples/first-book); rc=$?; printf '%s\\n' \"$out\"; test $rc -eq 0 && test \"$out\" = 'book is complete: 11 classes checked, 10 sounds'"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME first_book.replay_solves_the_exercise
         COMMAND bash -c "set -o pipefail; $<TARGET_FILE:ebook-replay> examples/first-book tests/tools/first-book/solve.txt | diff -u tests/tools/first-book/solve.expected -"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
