# The geofind Python package's tests: pytest under the interpreter the
# package was built for, importing the package from the build tree.
get_property(geofind_python_path GLOBAL PROPERTY GEOFIND_PYTHON_PATH)
get_property(geofind_python GLOBAL PROPERTY GEOFIND_PYTHON_EXECUTABLE)
if(TARGET _geofind AND geofind_python)
  add_test(NAME python_geofind
           COMMAND ${geofind_python} -m pytest -q -p no:cacheprovider
                   ${CMAKE_CURRENT_SOURCE_DIR}/python
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(geofind_python_env
      "PYTHONPATH=${geofind_python_path}"
      "PYTHONDONTWRITEBYTECODE=1"
      "GEOFIND_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(TARGET geofind)
    list(APPEND geofind_python_env "GEOFIND_TOOL=$<TARGET_FILE:geofind>")
  endif()
  set_tests_properties(python_geofind PROPERTIES
                       ENVIRONMENT "${geofind_python_env}"
                       LABELS python
                       TIMEOUT 600)
endif()
