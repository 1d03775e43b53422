# ebook-preview under Xvfb: the sample book at unit 2 page 5, a text's colour edited, a broken save
# and its recovery, each looked for in the window's pixels. The same program gives bench/preview.sh
# its figures.
pkg_check_modules(X11 IMPORTED_TARGET x11)
if(TARGET ebook-preview AND X11_FOUND)
  add_executable(bench_preview_reload ${CMAKE_SOURCE_DIR}/bench/PreviewReload.cpp)
  target_link_libraries(bench_preview_reload PRIVATE PkgConfig::X11)
  add_test(NAME preview_follows_saves
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/preview_smoke.sh $<TARGET_FILE:ebook-preview>
                   $<TARGET_FILE:bench_preview_reload> ${CMAKE_SOURCE_DIR}/book)
  set_tests_properties(preview_follows_saves PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240)
endif()
