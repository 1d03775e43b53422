# The publisher's tools: ebook-check and ebook-media (their code, and the programs as a user runs them).
if(TARGET ebook_media)
  ebook_tests(tools ebook_media)
  target_compile_definitions(test_tools PRIVATE
    EBOOK_CHECK_TOOL="$<TARGET_FILE:ebook-check>" EBOOK_MEDIA_TOOL="$<TARGET_FILE:ebook-media>"
    EBOOK_REPLAY_TOOL="$<TARGET_FILE:ebook-replay>" EBOOK_MONKEY_TOOL="$<TARGET_FILE:ebook-monkey>")
  add_dependencies(test_tools ebook-check ebook-media ebook-replay ebook-monkey)
  if(TARGET ebook-preview)
    target_compile_definitions(test_tools PRIVATE EBOOK_PREVIEW_TOOL="$<TARGET_FILE:ebook-preview>")
    add_dependencies(test_tools ebook-preview)
  endif()
  if(TARGET ebook-sheet)
    target_compile_definitions(test_tools PRIVATE EBOOK_SHEET_TOOL="$<TARGET_FILE:ebook-sheet>")
    add_dependencies(test_tools ebook-sheet)
  endif()
  if(EBOOK_DESKTOP)
    # The made media are judged by the e-book's own decoder.
    target_link_libraries(test_tools PRIVATE ebook_desktop)
  endif()
endif()
