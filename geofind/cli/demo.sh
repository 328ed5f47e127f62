#!/usr/bin/env bash
# Builds the project and runs geofind on the bundled sample town: a few
# addresses, a crossing, a place, a street that lies in two districts, and
# a misspelt name with its close matches, then an address table prepared from
# the OpenStreetMap extract of Liechtenstein and a find on it. Each result is
# one JSON line.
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

# An address table made from the bundled OpenStreetMap extract of
# Liechtenstein (© OpenStreetMap contributors, ODbL 1.0), then a find on it
# that the house's own address point answers.
extract=$root/data/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf
prepared=$build/demo/liechtenstein.gpkg
mkdir -p "$build/demo"
printf '\n$ geofind prepare --streets %s --crs EPSG:2056 --output %s\n' \
  "${extract//$root\//}" "${prepared//$root\//}"
"$geofind" prepare --streets "$extract" --crs EPSG:2056 --output "$prepared"
search --table "$prepared" --regions "$prepared" --number-after-name --region Schaan "Landstrasse 108"
