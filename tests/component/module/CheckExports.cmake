# cmake -DNM=<nm> -DLIBRARY=<libFind.so> -P CheckExports.cmake
# cmake -DOBJDUMP=<objdump> -DCXXFILT=<c++filt> -DLIBRARY=<Find.dll> -P CheckExports.cmake
#
# Fails unless the defined dynamic symbols of LIBRARY (the export table of a
# Windows DLL) are exactly the three static entry points of FindObject.
if(NOT LIBRARY OR NOT (NM OR (OBJDUMP AND CXXFILT)))
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<library> -P CheckExports.cmake\n"
                      "   or: cmake -DOBJDUMP=<objdump> -DCXXFILT=<c++filt> -DLIBRARY=<dll> "
                      "-P CheckExports.cmake")
endif()

set(exported "")
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}: ${errors}")
  endif()
  # The names follow "[Ordinal/Name Pointer] Table" as "\t[   0] <name>",
  # up to the next blank line.
  string(REPLACE "\n" ";" lines "${listing}")
  set(in_table FALSE)
  set(mangled "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND mangled "${CMAKE_MATCH_1}")
    elseif(in_table)
      set(in_table FALSE)
    endif()
  endforeach()
  foreach(name IN LISTS mangled)
    execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE demangled
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND exported "${demangled}")
  endforeach()
else()
  execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
  endif()
  # Each line is "<address> <type> <name>"; the demangled name may hold blanks.
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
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
