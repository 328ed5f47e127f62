#!/usr/bin/env bash
# Cross-builds Find.dll, FindRes.dll and the test programs for 64-bit Windows
# with mingw-w64, checks the export table of Find.dll and runs the test
# programs of the component, the platform layer and the in-memory host under
# Wine, without a display.
#
#   scripts/windows-test.sh [build-folder]     (default: build-win)
#
# Installs the cross compiler, Wine and the GoogleTest sources with apt-get
# when they are missing (as root). GoogleTest is cross-built once into the
# build folder; Wine gets a private prefix there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-win}")
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

find_wine() {
  if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; return; fi
  command -v wine64 || command -v wine || true
}

# --- tools -------------------------------------------------------------------
missing=()
command -v "$triple-g++-posix" >/dev/null || missing+=(g++-mingw-w64-x86-64)
[ -n "$(find_wine)" ] || missing+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v ninja >/dev/null || missing+=(ninja-build)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "windows-test: missing ${missing[*]}; install them as root" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
wine=$(find_wine)

# --- GoogleTest for the cross build ------------------------------------------
gtest_prefix=$build/gtest/prefix
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/gtest/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$build/gtest/build" -j "$jobs" --target install >/dev/null
fi

# --- the cross build -----------------------------------------------------------
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIND_WERROR=ON \
      -DCMAKE_FIND_ROOT_PATH="$gtest_prefix" >/dev/null
cmake --build "$build" -j "$jobs"

# --- exports of Find.dll -----------------------------------------------------
echo "== export table of Find.dll"
"$triple-objdump" -p "$build/bin/Find.dll" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
cmake -DOBJDUMP="$(command -v "$triple-objdump")" -DCXXFILT="$(command -v "$triple-c++filt")" \
      -DLIBRARY="$build/bin/Find.dll" -P "$root/tests/component/module/CheckExports.cmake"

# --- the tests under Wine ----------------------------------------------------
export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all
# No display, and no offer to install Mono or Gecko into the prefix.
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
stop_wineserver() { if [ -n "$wineserver" ]; then "$wineserver" -k 2>/dev/null || true; fi; }
trap stop_wineserver EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init >/dev/null 2>&1 || true
fi

failed=()
# Each test program runs once, all its cases in one process, from the tests
# folder as ctest runs them.
cd "$root/tests"
for program in "$build"/bin/test_*.exe; do
  name=$(basename "$program" .exe)
  echo "== $name"
  if ! "$wine" "$program" --gtest_brief=1 --gtest_color=no; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "windows-test: failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "windows-test: Find.dll exports its three entry points; all test programs pass under Wine"
