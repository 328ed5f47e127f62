#!/usr/bin/env python3
"""Hostile clients against geofind web over loopback, with the server's
resident memory: trickling connections while /health is probed, a 1 GB
chunked body and an endless one, 2,000 concurrent connections, 10,000 idle
keep-alive connections, and SIGTERM with trickling and busy clients. Every
loop is bounded in count and time; only 127.0.0.1 is reached.

Usage: bench/web-hostile.py GEOFIND TABLE [EXTRA SERVER OPTIONS...]"""

import os
import re
import resource
import select
import signal
import socket
import subprocess
import sys
import threading
import time


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def start(geofind, table, *options):
    server = subprocess.Popen([geofind, "web", "--table", table, "--listen", "127.0.0.1:0",
                               "--quiet"] + list(options),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        line = server.stderr.readline()
        match = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", line)
        if match:
            time.sleep(0.3)
            return server, int(match.group(1))
        if not line:
            break
    server.kill()
    raise SystemExit("the server did not start")


def stop(server):
    server.send_signal(signal.SIGTERM)
    try:
        return server.wait(timeout=30)
    except subprocess.TimeoutExpired:
        server.kill()
        return None


def status_of(sock, wait=10.0):
    sock.settimeout(wait)
    data = b""
    try:
        while b"\r\n" not in data:
            chunk = sock.recv(4096)
            if not chunk:
                break
            data += chunk
    except ConnectionResetError:
        return "reset"
    except socket.timeout:
        return "timeout"
    return data.split(b"\r\n", 1)[0].decode(errors="replace") or "closed"


def health(port, wait=5.0):
    start_time = time.monotonic()
    try:
        sock = socket.create_connection(("127.0.0.1", port), timeout=wait)
        sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        status = status_of(sock, wait)
        sock.close()
    except OSError as error:
        status = str(error)
    return status, time.monotonic() - start_time


def trickling(geofind, table):
    server, port = start(geofind, table, "--connections", "1000")
    socks = []
    for _ in range(300):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /health HTTP/1.1\r\n")
        socks.append(s)
    worst, failed = 0.0, 0
    start_time = time.monotonic()
    while time.monotonic() - start_time < 14:
        for s in socks:
            try:
                s.send(b"X", socket.MSG_DONTWAIT)
            except OSError:
                pass
        status, took = health(port)
        worst = max(worst, took)
        if status != "HTTP/1.1 200 OK":
            failed += 1
            print("trickling: /health: %s (server %s)" % (status, server.poll()))
        time.sleep(0.5)
    closed = 0
    for s in socks:
        s.setblocking(False)
        try:
            data = s.recv(4096)
            closed += data.startswith(b"HTTP/1.1 408") or data == b""
        except (BlockingIOError, ConnectionResetError):
            pass
        s.close()
    stop(server)
    print("trickling: 300 connections; /health slowest %.3f s, %d probes failed; "
          "%d of 300 answered 408/closed by their deadline" % (worst, failed, closed))


def big_bodies(geofind, table):
    server, port = start(geofind, table)
    idle = rss_mb(server.pid)
    peak = idle
    for label, total in (("1 GB chunked", 1 << 30), ("endless chunked", 1 << 62)):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"POST /batch HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
        chunk = b"100000\r\n" + b"x" * 0x100000 + b"\r\n"
        sent, answer = 0, b""
        s.setblocking(False)
        start_time = time.monotonic()
        while sent < total and time.monotonic() - start_time < 60:
            ready_r, ready_w, _ = select.select([s], [s], [], 1.0)
            if ready_r:
                try:
                    answer += s.recv(4096)
                except OSError:
                    break
                if answer:
                    break
            if ready_w:
                try:
                    sent += s.send(chunk)
                except OSError:
                    break
            peak = max(peak, rss_mb(server.pid))
        s.close()
        print("%s: answer %r after %.1f MB sent; server resident %.0f MB idle, %.0f MB peak" %
              (label, answer.split(b"\r\n", 1)[0].decode(errors="replace"), sent / 1e6, idle, peak))
    stop(server)


def concurrent(geofind, table):
    server, port = start(geofind, table)
    socks = [socket.create_connection(("127.0.0.1", port)) for _ in range(2000)]
    for s in socks:
        s.sendall(b"GET /search?text=12%20Main%20Street HTTP/1.1\r\nHost: x\r\n\r\n")
    counts = {}
    for s in socks:
        status = status_of(s)
        key = status[:12] if status.startswith("HTTP/") else status
        counts[key] = counts.get(key, 0) + 1
        s.close()
    stop(server)
    print("2000 concurrent connections: %s" % counts)


def idle_keep_alive(geofind, table):
    server, port = start(geofind, table, "--connections", "12000", "--idle-timeout", "120")
    idle = rss_mb(server.pid)
    socks, answered = [], 0
    for _ in range(10000):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n")
        socks.append(s)
    for s in socks:
        answered += status_of(s).startswith("HTTP/1.1 200")
    time.sleep(1)
    held = rss_mb(server.pid)
    status, took = health(port)
    for s in socks:
        s.close()
    stop(server)
    print("10000 idle keep-alive connections: %d answered 200 and held; resident %.0f MB idle, "
          "%.0f MB holding them (+%.0f MB); /health meanwhile %s in %.3f s" %
          (answered, idle, held, held - idle, status, took))


def sigterm(geofind, table):
    server, port = start(geofind, table, "--shutdown-grace", "3")
    socks = []
    for _ in range(50):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /health HTTP/1.1\r\n")
        socks.append(s)
    body = b"address\n" + b"12 Main Street\n" * 1000000
    busy = []

    def batch():
        s = socket.create_connection(("127.0.0.1", port))
        busy.append(s)
        try:
            s.sendall(b"POST /batch HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(body)
                      + body)
            while s.recv(65536):
                pass
        except OSError:
            pass

    threads = [threading.Thread(target=batch) for _ in range(4)]
    for t in threads:
        t.start()
    time.sleep(2)
    start_time = time.monotonic()
    server.send_signal(signal.SIGTERM)
    try:
        code = server.wait(timeout=30)
    except subprocess.TimeoutExpired:
        server.kill()
        code = None
    took = time.monotonic() - start_time
    for s in socks + busy:
        s.close()
    for t in threads:
        t.join()
    print("SIGTERM with 50 trickling and 4 busy batch clients, --shutdown-grace 3: exit %s after "
          "%.2f s" % (code, took))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 1
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    geofind, table = sys.argv[1], sys.argv[2]
    for step in (trickling, big_bodies, concurrent, idle_keep_alive, sigterm):
        step(geofind, table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
