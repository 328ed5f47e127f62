#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIND_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
