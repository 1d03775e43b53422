# A presentation clicker's page keys against the clicks they stand for.
add_test(NAME replay.page_keys
         COMMAND bash tests/tools/page_keys.sh $<TARGET_FILE:ebook-replay> book
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The window's full screen, Esc, F11, Alt+Enter and resizing, bare and under a window manager.
if(EBOOK_DESKTOP AND TARGET ebook)
  foreach(manager bare openbox)
    add_test(NAME desktop_window_modes.${manager}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/window_modes.sh $<TARGET_FILE:ebook> ${CMAKE_SOURCE_DIR}/book ${manager})
    set_tests_properties(desktop_window_modes.${manager} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
  endforeach()
endif()
# What `cmake --install` lays out, the package's layout (packaging/).
get_property(programs GLOBAL PROPERTY EBOOK_PROGRAMS)
get_property(app_id GLOBAL PROPERTY EBOOK_APP_ID)
if(programs)
  add_test(NAME install_layout
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/tools/install_layout.sh ${CMAKE_BINARY_DIR} ${EBOOK_PACKAGE} ${app_id} ${programs})
endif()
