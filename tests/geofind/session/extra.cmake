# The geocoding session's own tests: settings, results as JSON, reasons and
# a session shared between threads, on the bundled tables and the tool
# tests' small files (tests/geofind/cli/data).
target_sources(test_session PRIVATE ${PROJECT_SOURCE_DIR}/tests/geofind/cli/ToolTestSupport.cpp)
target_link_libraries(test_session PRIVATE session GDAL::GDAL)
if(TARGET geofind)
  add_dependencies(test_session geofind)
  target_compile_definitions(test_session PRIVATE GEOFIND_BINARY="$<TARGET_FILE:geofind>")
endif()
target_compile_definitions(test_session PRIVATE GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
