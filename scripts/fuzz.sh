#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for a while.
#
#   scripts/fuzz.sh [seconds-per-target] [build-folder]
#
# Default: 20 seconds per target in build-fuzz/. Each target starts from
# its seed corpus in fuzz/corpus/<target>/ (which it never writes) plus what
# earlier runs found in <build-folder>/fuzz-corpus/<target>/. A crash, a
# sanitizer report, a leak or a failed invariant stops the run with the
# input saved under <build-folder>/fuzz-artifacts/ and a non-zero exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${2:-$root/build-fuzz}
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DFIND_SANITIZE=ON -DFIND_FUZZ=ON -DFIND_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_all

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}
mkdir -p "$build/fuzz-artifacts"
status=0
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  name=${name#fuzz_}
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  log="$build/fuzz-artifacts/$name.log"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz-artifacts/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $name: ${runs:-?} executions in ${seconds}s, no findings"
  else
    echo "fuzz $name: FAILED, see $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
