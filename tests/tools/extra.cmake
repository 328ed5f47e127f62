# The tool tests drive the geocoding session and the geofind commands in the
# process and run the built geofind binary end to end. Both need the GIS
# host, which is built only where GDAL and PROJ are installed.
if(TARGET geofind_commands)
  target_link_libraries(test_tools PRIVATE geofind_commands)
  add_dependencies(test_tools geofind)
  target_compile_definitions(test_tools PRIVATE
                             GEOFIND_BINARY="$<TARGET_FILE:geofind>"
                             GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  message(WARNING "GDAL or PROJ missing: test_tools cannot be built")
endif()

# The session (geocoder/) stands below the tools, the map and the Python
# module: it includes none of their headers, nor their libraries'.
add_test(NAME tools.SessionIncludesNoFrontEnd
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=geocoder
                 "-DQUOTED_DENIED=^(tools|python|mapview|bench|fuzz|tests)/"
                 "-DANGLE_DENIED=^(pybind11/|CLI/|Python\\.h$|httplib\\.h$)"
                 -P ${PROJECT_SOURCE_DIR}/tests/module/CheckIncludes.cmake)
set_tests_properties(tools.SessionIncludesNoFrontEnd PROPERTIES LABELS tools)
