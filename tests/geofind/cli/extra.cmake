# The tool tests drive the geocoding session and the geofind commands in the
# process and run the built geofind binary end to end. Both need the GIS
# host, which is built only where GDAL and PROJ are installed.
if(TARGET geofind_commands)
  target_link_libraries(test_cli PRIVATE geofind_commands GDAL::GDAL)
  add_dependencies(test_cli geofind)
  target_compile_definitions(test_cli PRIVATE
                             GEOFIND_BINARY="$<TARGET_FILE:geofind>"
                             GEOFIND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  message(WARNING "GDAL or PROJ missing: test_cli cannot be built")
endif()

# cmake --install puts a geofind on the PATH that runs from its new place.
if(TARGET geofind)
  add_test(NAME cli.InstallPutsGeofindOnThePath
           COMMAND sh -c "rm -rf \"$1\" && \"$2\" --install \"$3\" --prefix \"$1\" >/dev/null && cd / && PATH=\"$1/bin\" geofind find --table \"$4\" '12 Main Street' | grep -q '\"found\":true'"
                   sh ${CMAKE_CURRENT_BINARY_DIR}/install-check ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/data/sample/streets.csv)
  set_tests_properties(cli.InstallPutsGeofindOnThePath PROPERTIES LABELS cli TIMEOUT 120)
endif()

# The session (geofind/session/) stands below the tools, the map and the Python
# module: it includes none of their headers, nor their libraries'.
add_test(NAME cli.SessionIncludesNoFrontEnd
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=geofind/session
                 "-DQUOTED_DENIED=^(geofind/(cli|python|mapview)|bench|fuzz|tests)/"
                 "-DANGLE_DENIED=^(pybind11/|CLI/|Python\\.h$|httplib\\.h$)"
                 -P ${PROJECT_SOURCE_DIR}/tests/component/module/CheckIncludes.cmake)
set_tests_properties(cli.SessionIncludesNoFrontEnd PROPERTIES LABELS cli)
