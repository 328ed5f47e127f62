# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64). The posix thread model is used, since the
# platform layer relies on std::mutex and std::thread.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FIND_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FIND_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FIND_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FIND_MINGW_TRIPLE}-windres)

# Libraries and packages come from the mingw sysroot (and any prefix added
# to CMAKE_FIND_ROOT_PATH, such as a cross-built GoogleTest), programs from
# the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${FIND_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libstdc++, libgcc, winpthread) is linked into
# every executable and library, so they need no runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine on the build machine.
find_program(FIND_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT FIND_WINE64)
  find_program(FIND_WINE64 NAMES wine64 wine)
endif()
if(FIND_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FIND_WINE64})
endif()
