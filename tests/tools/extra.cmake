# The tool tests drive the geocoding session and the geofind commands in the
# process and run the built geofind binary end to end. Both need the GIS
# host, which is built only where GDAL and PROJ are installed.
if(TARGET geofind_commands)
  target_link_libraries(test_tools PRIVATE geofind_commands GDAL::GDAL)
  add_dependencies(test_tools geofind)
  target_compile_definitions(test_tools PRIVATE
                             GEOFIND_BINARY="$<TARGET_FILE:geofind>"
                             GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  message(WARNING "GDAL or PROJ missing: test_tools cannot be built")
endif()

# cmake --install puts a geofind on the PATH that runs from its new place.
if(TARGET geofind)
  add_test(NAME tools.InstallPutsGeofindOnThePath
           COMMAND sh -c "rm -rf \"$1\" && \"$2\" --install \"$3\" --prefix \"$1\" >/dev/null && cd / && PATH=\"$1/bin\" geofind find --table \"$4\" '12 Main Street' | grep -q '\"found\":true'"
                   sh ${CMAKE_CURRENT_BINARY_DIR}/install-check ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/data/sample/streets.csv)
  set_tests_properties(tools.InstallPutsGeofindOnThePath PROPERTIES LABELS tools TIMEOUT 120)
endif()

# The session (geocoder/) stands below the tools, the map and the Python
# module: it includes none of their headers, nor their libraries'.
add_test(NAME tools.SessionIncludesNoFrontEnd
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=geocoder
                 "-DQUOTED_DENIED=^(tools|python|mapview|bench|fuzz|tests)/"
                 "-DANGLE_DENIED=^(pybind11/|CLI/|Python\\.h$|httplib\\.h$)"
                 -P ${PROJECT_SOURCE_DIR}/tests/module/CheckIncludes.cmake)
set_tests_properties(tools.SessionIncludesNoFrontEnd PROPERTIES LABELS tools)
