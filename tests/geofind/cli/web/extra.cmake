# geofind web: the API over loopback in the process (test_web), the
# command's stop on a signal (a Python script), and the page in headless
# Chromium driven by playwright-core (node; installed by scripts/setup-web-test.sh,
# which scripts/test.sh runs: npm ci in tests/geofind/cli/web).
if(TARGET geofind_web)
  target_sources(test_web PRIVATE ${PROJECT_SOURCE_DIR}/tests/geofind/cli/ToolTestSupport.cpp)
  # The tests' HTTP client; the server itself does not use cpp-httplib.
  pkg_check_modules(HTTPLIB_TEST_CLIENT REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(test_web PRIVATE geofind_web PkgConfig::HTTPLIB_TEST_CLIENT)
  add_dependencies(test_web geofind)
  target_compile_definitions(test_web PRIVATE
                             GEOFIND_BINARY="$<TARGET_FILE:geofind>"
                             GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(EXISTS /usr/bin/python3)
    add_test(NAME web.StopOnSignal
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/stop_check.py
                     $<TARGET_FILE:geofind> ${PROJECT_SOURCE_DIR}/data/sample)
    set_tests_properties(web.StopOnSignal PROPERTIES LABELS web TIMEOUT 300)
  endif()
  add_test(NAME web.PageInChromium
           COMMAND ${CMAKE_COMMAND} -E env GEOFIND=$<TARGET_FILE:geofind>
                   SOURCE=${PROJECT_SOURCE_DIR}
                   sh ${CMAKE_CURRENT_LIST_DIR}/page_check.sh)
  set_tests_properties(web.PageInChromium PROPERTIES LABELS web TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
