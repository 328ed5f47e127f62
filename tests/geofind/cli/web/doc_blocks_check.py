#!/usr/bin/env python3
"""Runs the command blocks of a documentation page and compares what they
print with the output the page shows.

A ```sh block is a command; a plain ``` block right after it is what it
prints, compared line by line (trailing spaces ignored). A block that
starts `geofind web` (the server) is started in the background instead,
listening on a free loopback port that replaces 127.0.0.1:8080 in the
blocks after it; it is stopped at the end. `build/bin/geofind` in a block
is the binary under test. Blocks run in the repository's root with sh -e.

Usage: doc_blocks_check.py GEOFIND SOURCE_DIR PAGE
Exit 0 when every block ran and printed what the page shows, 1 otherwise,
77 when curl or jq (which the page's examples use) is missing.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

SHOWN_PORT = "127.0.0.1:8080"
BLOCK = re.compile(r"^```([a-z]*)\n(.*?)^```$", re.S | re.M)


def blocks(text):
    """(command, expected output or None, line number) of each sh block."""
    found = list(BLOCK.finditer(text))
    out = []
    for i, match in enumerate(found):
        if match.group(1) != "sh":
            continue
        expected = None
        if i + 1 < len(found) and found[i + 1].group(1) == "":
            between = text[match.end():found[i + 1].start()]
            if between.strip() == "":
                expected = found[i + 1].group(2)
        out.append((match.group(2), expected, text.count("\n", 0, match.start()) + 1))
    return out


def start_server(command, geofind, root):
    words = command.replace("\\\n", " ").split()
    if words[0].endswith("geofind"):
        words[0] = geofind
    words += ["--listen", "127.0.0.1:0", "--threads", "2", "--quiet"]
    server = subprocess.Popen(words, cwd=root, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 60
    log = ""
    while time.time() < deadline:
        line = server.stderr.readline()
        if not line:
            break
        log += line
        match = re.search(r"listening on http://(127\.0\.0\.1:\d+)/", line)
        if match:
            return server, match.group(1)
    server.kill()
    raise RuntimeError("the server did not listen: " + log)


def main():
    geofind, root, page = sys.argv[1], sys.argv[2], sys.argv[3]
    for tool in ("curl", "jq"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (scripts/setup.sh installs it)")
            return 77
    with open(os.path.join(root, page), encoding="utf-8") as f:
        text = f.read()
    failures, ran = 0, 0
    server, address = None, None
    try:
        for command, expected, line in blocks(text):
            if re.match(r"\s*(build/bin/)?geofind web\b", command):
                server, address = start_server(command, geofind, root)
                continue
            script = command.replace("build/bin/geofind", geofind)
            if address:
                script = script.replace(SHOWN_PORT, address)
            run = subprocess.run(["sh", "-e", "-c", script], cwd=root, capture_output=True,
                                 text=True, timeout=60)
            ran += 1
            where = f"{page}:{line}"
            if run.returncode != 0:
                failures += 1
                print(f"FAIL {where}: exit {run.returncode}\n{command}{run.stderr}")
                continue
            if expected is None:
                continue
            got = [l.rstrip() for l in run.stdout.rstrip("\n").split("\n")]
            want = [l.rstrip() for l in expected.rstrip("\n").split("\n")]
            if got != want:
                failures += 1
                print(f"FAIL {where}: the page shows\n{expected}but the command prints\n"
                      f"{run.stdout}")
    finally:
        if server is not None:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=30)
    if ran == 0:
        print(f"FAIL: {page} holds no command block")
        return 1
    print(f"{ran - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
