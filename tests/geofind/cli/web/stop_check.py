"""geofind web stops on SIGTERM and on SIGINT, finishing the batch it is
streaming: the whole answer arrives, the process exits 0, and it wrote an
access log line for the request. A request still in flight when the grace
is over is cut (exit 1), a second signal cuts at once, and a second server
on a port in use is refused with one line and exit 2.

Usage: stop_check.py GEOFIND SAMPLE_DIR"""

import http.client
import os
import re
import select
import signal
import socket
import subprocess
import sys
import time

ROWS = 30000


def start(geofind, sample, *extra):
    server = subprocess.Popen(
        [geofind, "web", "--table", os.path.join(sample, "streets.csv"),
         "--listen", "127.0.0.1:0", "--threads", "2"] + list(extra),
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
    # A grace long enough for the whole batch however slow the machine (a
    # sanitizer build under a parallel test run streams it for more than
    # the default 10 s): this case is about finishing, not about cutting.
    server, port = start(geofind, sample, "--shutdown-grace", "300")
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


def trickler(port):
    """A connection that has sent part of a request and then nothing."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=20)
    sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n")
    time.sleep(0.2)  # the server has read it
    return sock


def check_cut(geofind, sample, grace, second_signal):
    server, port = start(geofind, sample, "--shutdown-grace", str(grace))
    sock = trickler(port)
    start_time = time.monotonic()
    server.send_signal(signal.SIGTERM)
    if second_signal:
        time.sleep(0.3)
        server.send_signal(signal.SIGINT)
    try:
        status = server.wait(timeout=30)
    except subprocess.TimeoutExpired:
        server.kill()
        return "grace %d: the server did not stop" % grace
    took = time.monotonic() - start_time
    sock.close()
    log = server.stderr.read()
    if status != 1:
        return "grace %d: exit status %d after cutting a request: %r" % (grace, status, log)
    if "cut" not in log:
        return "grace %d: the log does not say requests were cut: %r" % (grace, log)
    if second_signal and took > 20:
        return "a second signal did not cut at once (%.1f s)" % took
    return None


def check_port_in_use(geofind, sample):
    server, port = start(geofind, sample)
    try:
        second = subprocess.run(
            [geofind, "web", "--table", os.path.join(sample, "streets.csv"),
             "--listen", "127.0.0.1:%d" % port],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=30)
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=20)
    lines = second.stderr.splitlines()
    if second.returncode != 2 or len(lines) != 1 or "in use" not in lines[0]:
        return "a second server on port %d: exit %d, %r" % (port, second.returncode, second.stderr)
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 1
    geofind, sample = sys.argv[1], sys.argv[2]
    for signum in (signal.SIGTERM, signal.SIGINT):
        failure = check(geofind, sample, signum)
        if failure:
            print("FAIL: " + failure)
            return 1
    for failure in (check_cut(geofind, sample, 1, False), check_cut(geofind, sample, 60, True),
                    check_port_in_use(geofind, sample)):
        if failure:
            print("FAIL: " + failure)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
