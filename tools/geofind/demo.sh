#!/usr/bin/env bash
# Builds the project and runs geofind on the bundled sample town: a few
# addresses, a crossing, a place, a street that lies in two districts, and
# a misspelt name with its close matches. Each result is one JSON line.
# Extra arguments go to every search (for example --offset 0).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" "$build" >/dev/null
geofind=$build/bin/geofind
town=$root/data/sample

extra=("$@")

search() {
  printf '\n$ geofind find'
  printf ' %q' "${@//$root\//}"
  printf '\n'
  # Exit status 1 means "not found"; the demo goes on.
  "$geofind" find "$@" "${extra[@]}" || true
}

streets=$town/streets.csv
search --table "$streets" "12 Main Street"
search --table "$streets" "250 4th Street"
search --table "$streets" "Main Street && 3rd Street"
# Church Street lies in the districts North and Harbour: the region decides.
search --table "$streets" --regions "$town/districts.csv" --region Harbour "12 Church Street"
search --table "$streets" --collect-candidates --candidate-count 3 "12 Mian Street"
search --table "$town/places.csv" "Town Hall"
