# Every command block of the documentation runs as a test: the pages below,
# one test each, through tests/docs/run_doc_blocks.py (which says how blocks
# are run and checked). A page that shows commands is added to this list.
set(geofind_doc_pages
    README.md
    geofind/cli/README.md
    docs/http-api.md)
get_property(geofind_doc_python GLOBAL PROPERTY GEOFIND_PYTHON_EXECUTABLE)
if(TARGET geofind AND TARGET _geofind AND geofind_doc_python)
  foreach(page ${geofind_doc_pages})
    string(REGEX REPLACE "[/.]" "_" page_test ${page})
    add_test(NAME docs.${page_test}
             COMMAND ${geofind_doc_python} ${CMAKE_CURRENT_LIST_DIR}/run_doc_blocks.py
                     --root ${PROJECT_SOURCE_DIR} --build ${PROJECT_BINARY_DIR}
                     --python ${geofind_doc_python} ${page})
    # pip install . (README.md) builds in build/pip, as the install test does.
    set_tests_properties(docs.${page_test} PROPERTIES LABELS docs TIMEOUT 900
                         RESOURCE_LOCK geofind_pip_build)
  endforeach()
else()
  message(STATUS "documentation tests: need the geofind tool and the Python package")
endif()
