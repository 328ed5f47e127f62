#!/usr/bin/env bash
# Runs every test executable of the suite under valgrind memcheck.
#
#   scripts/valgrind.sh [build-folder]
#
# Builds a plain configuration (no sanitizers) in build-valgrind/ unless a
# folder is given, then runs each tests/<area> executable whole under
# memcheck. Exits non-zero when any test fails, memcheck reports an error
# or a block is definitely lost. FIND_LOAD_FINDS is lowered for the load
# test, which otherwise takes minutes under valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-valgrind}
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIND_WERROR=ON \
      -DFIND_SANITIZE=OFF -DFIND_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$jobs" >"$build/valgrind-build.log" || { tail -n 30 "$build/valgrind-build.log" >&2; exit 1; }

export FIND_LOAD_FINDS=${FIND_LOAD_FINDS:-3000}
logs="$build/valgrind"
mkdir -p "$logs"
status=0
# The tests run from tests/, as ctest runs them.
cd "$root/tests"
# shellcheck disable=SC2317  # called through xargs
run_one() {
  local exe=$1 name
  name=$(basename "$exe")
  if valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
       --errors-for-leak-kinds=definite --show-leak-kinds=definite --track-origins=yes \
       --suppressions="$root/scripts/valgrind.supp" \
       --log-file="$logs/$name.log" "$exe" >"$logs/$name.out" 2>&1; then
    echo "valgrind $name: clean"
  else
    echo "valgrind $name: FAILED (exit $?), see $logs/$name.log and $name.out" >&2
    return 1
  fi
}
export -f run_one
export logs root
# Several executables at once; each is one process under memcheck.
if ! find "$build/bin" -maxdepth 1 -name 'test_*' -type f -print0 |
     xargs -0 -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}; then
  status=1
fi
exit $status
