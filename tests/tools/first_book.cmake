# The example book of the docs' walk-through: complete for the checker once its sounds are made, and its
# exercise solved.
add_test(NAME first_book.check_is_complete
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/first_book_check.sh $<TARGET_FILE:ebook-media>
                 $<TARGET_FILE:ebook-check> ${CMAKE_SOURCE_DIR}/examples/first-book)
add_test(NAME first_book.replay_solves_the_exercise
         COMMAND bash -c "set -o pipefail; $<TARGET_FILE:ebook-replay> examples/first-book tests/tools/first-book/solve.txt | diff -u tests/tools/first-book/solve.expected -"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
