# The replay tool's documented output, byte for byte, and its error for a bad script.
add_test(NAME replay.session
         COMMAND bash -c "$<TARGET_FILE:ebook-replay> tests/fixtures/shell-book tests/tools/replay/session.txt | diff -u tests/tools/replay/session.expected -"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME replay.unknown_path_exits_2
         COMMAND bash -c "out=$(printf 'advance 10\\nclick root/nowhere\\nadvance 10\\n' | $<TARGET_FILE:ebook-replay> tests/fixtures/shell-book - 2>&1); rc=$?; printf '%s\\n' \"$out\"; test $rc -eq 2 && test \"$out\" = 'line 2: no such node: root/nowhere'"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME replay.walk_every_unit
         COMMAND tests/tools/walk_units.sh $<TARGET_FILE:ebook-replay> book
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME replay.renamed_classes_behave_the_same
         COMMAND tests/tools/renamed_book.sh $<TARGET_FILE:ebook-replay> book tests/tools/exercises/unit4-p13-fill.txt
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
