# cmake -DNM=<nm> -DLIBRARY=<libFind.so> -P CheckExports.cmake
#
# Fails unless the defined dynamic symbols of LIBRARY are exactly the three
# static entry points of FindObject.
if(NOT NM OR NOT LIBRARY)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<library> -P CheckExports.cmake")
endif()

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()

# Each line is "<address> <type> <name>"; the demangled name may hold blanks.
string(REPLACE "\n" ";" lines "${listing}")
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT exported)

set(expected
    "FindObject::Create(VnTable*, unsigned long, VnTable*, unsigned long)"
    "FindObject::DeInit()"
    "FindObject::Init(char const*)")
list(SORT expected)

if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " shown "${exported}")
  string(REPLACE ";" "\n  " wanted "${expected}")
  message(FATAL_ERROR "exported symbols of ${LIBRARY}:\n  ${shown}\nexpected exactly:\n  ${wanted}")
endif()
message(STATUS "exports: ${exported}")
