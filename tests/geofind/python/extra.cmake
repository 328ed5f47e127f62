# The geofind Python package's tests: pytest under the interpreter the
# package was built for, importing the package from the build tree.
get_property(geofind_python_path GLOBAL PROPERTY GEOFIND_PYTHON_PATH)
get_property(geofind_python GLOBAL PROPERTY GEOFIND_PYTHON_EXECUTABLE)
if(TARGET _geofind AND geofind_python)
  set(geofind_python_env
      "PYTHONPATH=${geofind_python_path}"
      "PYTHONDONTWRITEBYTECODE=1"
      "GEOFIND_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(TARGET geofind)
    list(APPEND geofind_python_env "GEOFIND_TOOL=$<TARGET_FILE:geofind>")
  endif()
  # One test per file, so that CTest runs them in parallel.
  file(GLOB geofind_python_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
  foreach(test_file ${geofind_python_tests})
    get_filename_component(test_stem ${test_file} NAME_WE)
    string(REGEX REPLACE "^test_" "" test_stem ${test_stem})
    add_test(NAME python.${test_stem}
             COMMAND ${geofind_python} -m pytest -q -p no:cacheprovider
                     --rootdir ${CMAKE_CURRENT_LIST_DIR} ${test_file}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(python.${test_stem} PROPERTIES
                         ENVIRONMENT "${geofind_python_env}"
                         LABELS python
                         TIMEOUT 600)
  endforeach()
endif()

# Python installs as Python does: pip install . into a fresh venv and
# cmake --install into the user's site folder, each imported and geocoding.
if(TARGET _geofind AND geofind_python)
  add_test(NAME python.InstallsAsPythonDoes
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${geofind_python}
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/python-install-check)
  set_tests_properties(python.InstallsAsPythonDoes PROPERTIES LABELS python TIMEOUT 600
                       RESOURCE_LOCK geofind_pip_build)
endif()
