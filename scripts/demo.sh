#!/usr/bin/env bash
# Builds the project and runs a few finds on the bundled sample town.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/build/bin/find-demo" --streets "$root/data/sample/streets.csv" "$@"
