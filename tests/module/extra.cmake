# The component library exports its three entry points and nothing else.
find_program(FIND_NM_TOOL NAMES nm)
if(FIND_NM_TOOL)
  add_test(NAME module.ExportsOnlyEntryPoints
           COMMAND ${CMAKE_COMMAND} -DNM=${FIND_NM_TOOL} -DLIBRARY=$<TARGET_FILE:Find>
                   -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)
  set_tests_properties(module.ExportsOnlyEntryPoints PROPERTIES LABELS module)
endif()
