# cmake -DROOT=<repository> -DFOLDERS=<f1;f2> [-DQUOTED_ALLOWED=<regex>]
#       [-DQUOTED_DENIED=<regex>] [-DANGLE_ALLOWED=<regex>] [-DANGLE_DENIED=<regex>]
#       -P CheckIncludes.cmake
#
# Fails, listing each offending line, when a source or header below the
# FOLDERS of ROOT includes a file the boundary of that part does not allow:
# a "quoted" include that QUOTED_ALLOWED does not match or QUOTED_DENIED
# matches, an <angle> include that ANGLE_ALLOWED does not match or
# ANGLE_DENIED matches. A regex left out allows everything (or nothing is
# denied).
if(NOT ROOT OR NOT FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<repository> -DFOLDERS=<folders> ... "
                      "-P CheckIncludes.cmake")
endif()

# Sets `result` TRUE when the included `name` lies outside the boundary:
# `allowed` (empty: everything) does not match it, or `denied` (empty:
# nothing) does; FALSE otherwise.
function(outside_boundary name allowed denied result)
  set(outside FALSE)
  if(allowed AND NOT name MATCHES "${allowed}")
    set(outside TRUE)
  endif()
  if(denied AND name MATCHES "${denied}")
    set(outside TRUE)
  endif()
  set(${result} ${outside} PARENT_SCOPE)
endfunction()

set(offences "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH relative ${ROOT} ${source})
    foreach(line IN LISTS lines)
      set(bad FALSE)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        outside_boundary("${CMAKE_MATCH_1}" "${QUOTED_ALLOWED}" "${QUOTED_DENIED}" bad)
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        outside_boundary("${CMAKE_MATCH_1}" "${ANGLE_ALLOWED}" "${ANGLE_DENIED}" bad)
      else()
        set(bad TRUE)  # an include by macro cannot be checked
      endif()
      if(bad)
        string(STRIP "${line}" shown)
        list(APPEND offences "${relative}: ${shown}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " listing)
  list(JOIN FOLDERS ", " scanned)
  message(FATAL_ERROR "includes outside the boundary of ${scanned}:\n  ${listing}")
endif()
