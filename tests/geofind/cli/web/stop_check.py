"""geofind web stops on SIGTERM and on SIGINT, finishing the batch it is
streaming: the whole answer arrives, the process exits 0, and it wrote an
access log line for the request.

Usage: stop_check.py GEOFIND SAMPLE_DIR"""

import http.client
import os
import re
import select
import signal
import subprocess
import sys
import time

ROWS = 30000


def start(geofind, sample):
    server = subprocess.Popen(
        [geofind, "web", "--table", os.path.join(sample, "streets.csv"),
         "--listen", "127.0.0.1:0", "--threads", "2"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 20
    lines = []
    while time.monotonic() < deadline:
        ready, _, _ = select.select([server.stderr], [], [], 0.5)
        if not ready:
            continue
        line = server.stderr.readline()
        lines.append(line)
        match = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", line)
        if match:
            return server, int(match.group(1))
        if not line:
            break
    server.kill()
    raise SystemExit("FAIL: the server did not say where it listens: %r" % lines)


def check(geofind, sample, signum):
    server, port = start(geofind, sample)
    body = "address\n" + "".join("%d Main Street\n" % (1 + i % 97) for i in range(ROWS))
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    connection.request("POST", "/batch", body=body, headers={"Content-Type": "text/csv"})
    response = connection.getresponse()
    first = response.read(1024)  # the answer is streaming now
    server.send_signal(signum)
    rest = response.read()
    lines = (first + rest).decode().splitlines()
    try:
        status = server.wait(timeout=20)
    except subprocess.TimeoutExpired:
        server.kill()
        return "the server did not stop after %s" % signum.name
    log = server.stderr.read()
    if response.status != 200 or len(lines) != ROWS + 1:
        return "%s: status %d, %d lines of %d" % (signum.name, response.status, len(lines), ROWS + 1)
    if not lines[0].startswith("address,found,code,") or ",true,1," not in lines[-1]:
        return "%s: unexpected answer %r ... %r" % (signum.name, lines[0], lines[-1])
    if status != 0:
        return "%s: exit status %d" % (signum.name, status)
    if '"POST /batch" 200 ' not in log or "geofind: web: stopped" not in log:
        return "%s: the log lacks the request or the stop: %r" % (signum.name, log)
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 1
    for signum in (signal.SIGTERM, signal.SIGINT):
        failure = check(sys.argv[1], sys.argv[2], signum)
        if failure:
            print("FAIL: " + failure)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
