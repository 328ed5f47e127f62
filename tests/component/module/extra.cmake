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

# The component includes nothing but the standard library, the host
# interfaces and its own folders; its build include path holds only those
# (CMakeLists.txt), and this check covers the <...> includes the compiler's
# own search path would find (a GDAL or Boost header, say).
set(find_standard_headers
    algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono
    cinttypes climits clocale cmath complex condition_variable csetjmp csignal cstdarg cstddef
    cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
    filesystem forward_list fstream functional future initializer_list iomanip ios iosfwd
    iostream istream iterator limits list locale map memory memory_resource mutex new numeric
    optional ostream queue random ratio regex scoped_allocator set shared_mutex sstream stack
    stdexcept streambuf string string_view system_error thread tuple type_traits typeindex
    typeinfo unordered_map unordered_set utility valarray variant vector)
list(JOIN find_standard_headers "|" find_standard_regex)
list(JOIN find_component_folders "|" find_component_regex)
add_test(NAME module.IncludesStayInsideTheComponent
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/component "-DFOLDERS=${find_component_folders}"
                 "-DQUOTED_ALLOWED=^(${find_component_regex})/[^/]+$"
                 "-DANGLE_ALLOWED=^(${find_standard_regex}|windows\\.h)$"
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
set_tests_properties(module.IncludesStayInsideTheComponent PROPERTIES LABELS module)

# Everything outside the component (platform layer, hosts, product,
# examples) includes only its public face: find/FindObject.h,
# find/FindRules.h and host/. Any other component header, or a path into
# component/, is an offence.
file(GLOB find_all_headers RELATIVE ${PROJECT_SOURCE_DIR}/component
     ${PROJECT_SOURCE_DIR}/component/find/*.h ${PROJECT_SOURCE_DIR}/component/names/*.h
     ${PROJECT_SOURCE_DIR}/component/table/*.h ${PROJECT_SOURCE_DIR}/component/locate/*.h
     ${PROJECT_SOURCE_DIR}/component/refine/*.h ${PROJECT_SOURCE_DIR}/component/module/*.h)
set(find_internal_headers ${find_all_headers})
list(REMOVE_ITEM find_internal_headers ${find_host_headers})
string(REPLACE "." "\\." find_internal_regex "${find_internal_headers}")
list(JOIN find_internal_regex "|" find_internal_regex)
add_test(NAME module.OutsideIncludesOnlyThePublicFace
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DFOLDERS=platform;memhost;geofind;examples"
                 "-DQUOTED_DENIED=^(component/|(${find_internal_regex})$)"
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
set_tests_properties(module.OutsideIncludesOnlyThePublicFace PROPERTIES LABELS module)
# The product reads in-memory tables through MemTable itself, never through
# the store, cursors and row lists behind it.
add_test(NAME module.ProductReadsMemhostThroughItsTable
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DFOLDERS=geofind;examples"
                 "-DQUOTED_DENIED=^memhost/(MemTableStore|MemCursors|MemRows|TextPool)[.]h$"
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
set_tests_properties(module.ProductReadsMemhostThroughItsTable PROPERTIES LABELS module)
