# The drawing library, and libxml2 to check that what it writes parses.
target_link_libraries(test_mapview PRIVATE mapview)
find_package(LibXml2 QUIET)
if(LibXml2_FOUND)
  target_link_libraries(test_mapview PRIVATE LibXml2::LibXml2)
  target_compile_definitions(test_mapview PRIVATE MAP_TEST_HAVE_LIBXML2=1)
endif()

# The geofind map command end to end, and its page rendered in headless
# Chromium (installed by the script when missing and the test runs as
# root; skipped when it cannot be had). Debian's python3 with nothing but
# its standard library.
if(TARGET geofind AND EXISTS /usr/bin/python3)
  add_test(NAME mapview.MapCommand
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/map_command_check.py
                   $<TARGET_FILE:geofind> ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/map_command)
  add_test(NAME mapview.HeadlessChromiumRender
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/render_check.py
                   $<TARGET_FILE:geofind> ${PROJECT_SOURCE_DIR}/data/sample
                   ${CMAKE_CURRENT_BINARY_DIR}/map_render)
  set_tests_properties(mapview.MapCommand mapview.HeadlessChromiumRender PROPERTIES LABELS mapview TIMEOUT 300)
  set_tests_properties(mapview.HeadlessChromiumRender PROPERTIES SKIP_RETURN_CODE 77)
endif()
