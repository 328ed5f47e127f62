#!/usr/bin/env bash
# Load test of geofind web: exact finds of the bundled Liechtenstein table
# over loopback with keep-alive. Starts the server on SERVER_CPUS (4 cores
# by default) and the load client (bench/WebLoad.cpp) on other cores, which
# sends a bounded number of requests over CLIENTS keep-alive connections
# (driven by CLIENT_THREADS threads, default one each), prints throughput and latency, its own
# CPU time and the server's, and stops; then the server is stopped.
#
#   bench/web-load.sh [build]     REQUESTS=200000 CLIENTS=8 FINDERS=4
#                                 SERVER_CPUS=0-3 CLIENT_CPUS=4-11 CLIENT_THREADS=CLIENTS
#                                 ACCESS_LOG=1 (the server logs every request; default --quiet)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
geofind=$build/bin/geofind
data=$root/data/osm-liechtenstein-2024
load=$build/bin/geofind-web-load
requests=${REQUESTS:-200000}
clients=${CLIENTS:-8}
server_cpus=${SERVER_CPUS:-0-3}
client_cpus=${CLIENT_CPUS:-4-11}
finders=${FINDERS:-4}
client_threads=${CLIENT_THREADS:-$clients}
quiet=--quiet
[ "${ACCESS_LOG:-0}" = 1 ] && quiet=""
for tool in ogr2ogr taskset; do
  command -v $tool >/dev/null || { echo "web-load: $tool is needed" >&2; exit 2; }
done
for binary in "$geofind" "$load"; do
  [ -x "$binary" ] || { echo "web-load: no $binary (build first)" >&2; exit 2; }
done

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Every segment's first number on each side, with its municipality: an
# address the table holds, so each search is an exact find.
ogr2ogr -f CSV "$work/numbers.csv" "$data/streets.gpkg" \
  -sql "SELECT NAME, RFROM AS N, REGION FROM streets WHERE RFROM > 0
        UNION ALL SELECT NAME, LFROM AS N, REGION FROM streets WHERE LFROM > 0"
/usr/bin/python3 - "$work/numbers.csv" "$work/paths.txt" <<'PY'
import csv, sys, urllib.parse
with open(sys.argv[1], newline="") as f, open(sys.argv[2], "w") as out:
    for row in csv.DictReader(f):
        query = urllib.parse.urlencode({"text": "%s %s" % (row["NAME"], row["N"]),
                                        "region": row["REGION"]}, quote_via=urllib.parse.quote)
        out.write("/search?" + query + "\n")
PY

taskset -c "$server_cpus" "$geofind" web --table "$data/streets.gpkg" \
  --regions "$data/regions.gpkg" --number-after-name --listen 127.0.0.1:0 \
  --threads "$finders" --connections $((clients + 4)) $quiet 2> "$work/server.log" &
server=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/server.log" 2>/dev/null && break
  sleep 0.1
done
port=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -1 | sed 's/.*://')
[ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
echo "web-load: server on cpus $server_cpus with $finders finders, client on cpus $client_cpus" >&2
# The server's CPU time over the run (utime + stime of /proc/PID/stat, in
# clock ticks), to tell a saturated server from a load that does not reach it.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server/stat"; }
ticks_before=$(cpu_ticks)
status=0
taskset -c "$client_cpus" "$load" 127.0.0.1 "$port" "$work/paths.txt" "$requests" "$clients" \
  "$client_threads" || status=$?
ticks_after=$(cpu_ticks)
awk -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "server cpu %.2f s (the first pass included)\n", t / hz }'
exit $status
