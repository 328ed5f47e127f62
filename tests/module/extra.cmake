# The component library exports its three entry points and nothing else.
if(WIN32)
  # The export table of Find.dll, read with the cross toolchain's objdump.
  get_filename_component(find_tool_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
  find_program(FIND_OBJDUMP_TOOL NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump
               HINTS ${find_tool_dir})
  find_program(FIND_CXXFILT_TOOL NAMES x86_64-w64-mingw32-c++filt c++filt HINTS ${find_tool_dir})
  if(FIND_OBJDUMP_TOOL AND FIND_CXXFILT_TOOL)
    add_test(NAME module.ExportsOnlyEntryPoints
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${FIND_OBJDUMP_TOOL} -DCXXFILT=${FIND_CXXFILT_TOOL}
                     -DLIBRARY=$<TARGET_FILE:Find> -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)
    set_tests_properties(module.ExportsOnlyEntryPoints PROPERTIES LABELS module)
  endif()
else()
  find_program(FIND_NM_TOOL NAMES nm)
  if(FIND_NM_TOOL)
    add_test(NAME module.ExportsOnlyEntryPoints
             COMMAND ${CMAKE_COMMAND} -DNM=${FIND_NM_TOOL} -DLIBRARY=$<TARGET_FILE:Find>
                     -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)
    set_tests_properties(module.ExportsOnlyEntryPoints PROPERTIES LABELS module)
  endif()
endif()
