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
        set(name "${CMAKE_MATCH_1}")
        if(QUOTED_ALLOWED AND NOT name MATCHES "${QUOTED_ALLOWED}")
          set(bad TRUE)
        endif()
        if(QUOTED_DENIED AND name MATCHES "${QUOTED_DENIED}")
          set(bad TRUE)
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(name "${CMAKE_MATCH_1}")
        if(ANGLE_ALLOWED AND NOT name MATCHES "${ANGLE_ALLOWED}")
          set(bad TRUE)
        endif()
        if(ANGLE_DENIED AND name MATCHES "${ANGLE_DENIED}")
          set(bad TRUE)
        endif()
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
