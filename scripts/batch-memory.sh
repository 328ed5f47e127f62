#!/usr/bin/env bash
# Shows that `geofind batch` keeps its memory flat over long inputs: geocodes
# 100 000 and then 1 000 000 generated addresses of the sample town (house
# numbers, crossings, misspelt names, region texts) and compares the peak
# resident set sizes of the two runs.
#
#   scripts/batch-memory.sh [build-folder]      (default build/)
#
# Fails when the long run's peak exceeds the short run's by more than 20 %
# plus 8 MB, which any memory kept per row would pass at once (1M rows of
# even 16 bytes each are 16 MB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIND_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target geofind >/dev/null
geofind="$build/bin/geofind"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# rows of "id,text,region", the same mix for both lengths.
generate() {
  awk -v rows="$1" 'BEGIN {
    n = split("Main Street,Oak Avenue,Elm Avenue,Mill Road,River Road,Church Street,Harbour Road,1st Street,Mian Stret,Oak Av", street, ",");
    m = split("North,South,Harbour,,Nowhere,   ", region, ",");
    print "id,text,region";
    for (i = 1; i <= rows; i++) {
      k = i % n + 1;
      if (i % 7 == 0) text = street[k] " && " street[(i / 7) % n + 1];
      else if (i % 11 == 0) text = street[k];
      else text = ((i * 37) % 900 + 1) " " street[k];
      printf "%d,%s,%s\n", i, text, region[i % m + 1];
    }
  }'
}

peak_kb() {
  local rows=$1
  generate "$rows" >"$work/in.csv"
  /usr/bin/time -f %M -o "$work/peak" "$geofind" batch \
    --table "$root/data/sample/streets.csv" --fields NAME,RFROM,RTO,LFROM,LTO \
    --integer-fields RFROM,RTO,LFROM,LTO --regions "$root/data/sample/districts.csv" \
    --dictionary "$root/data/dictionaries/us-streets.dict" --normalize --address-by-region \
    --input "$work/in.csv" --text-column text --region-text-column region \
    --output "$work/out.csv" --threads 2 2>"$work/messages"
  local written
  written=$(($(wc -l <"$work/out.csv") - 1))
  [ "$written" -eq "$rows" ] || { echo "batch wrote $written of $rows rows" >&2; exit 1; }
  cat "$work/peak"
}

short=$(peak_kb 100000)
long=$(peak_kb 1000000)
echo "geofind batch peak RSS: 100k rows ${short} kB, 1M rows ${long} kB"
limit=$((short * 12 / 10 + 8192))
if [ "$long" -gt "$limit" ]; then
  echo "memory grows with the input: ${long} kB > ${limit} kB" >&2
  exit 1
fi
