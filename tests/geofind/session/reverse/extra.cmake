# The reverse tests run the geocoding session over the bundled tables and
# the fixtures in tests/geofind/session/reverse/data.
target_link_libraries(test_reverse PRIVATE session)
target_compile_definitions(test_reverse PRIVATE REVERSE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
