"""Measures the batch map of a large batch: makes N address texts from the
Liechtenstein street table, runs `geofind batch --map`, and reports the
page's size and how long headless Chromium takes to render it (a screenshot
of the page, less that of a blank page: the browser's own start-up).

Usage: measure_batch_map.py GEOFIND DATA_DIR WORK_DIR [ROWS]
DATA_DIR is data/osm-liechtenstein-2024. A measurement, not a test."""

import os
import random
import sqlite3
import subprocess
import sys
import time


def browser_command(page, png):
    command = ["chromium", "--headless", "--disable-gpu", "--hide-scrollbars",
               "--force-device-scale-factor=1", "--screenshot=" + png, "--window-size=1500,800",
               "file://" + os.path.abspath(page)]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def timed_render(page, png, runs=3):
    best = None
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(browser_command(page, png), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
        elapsed = time.monotonic() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    geofind, data, work = sys.argv[1:4]
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 100000
    os.makedirs(work, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "streets.gpkg"))
    streets = db.execute("SELECT NAME, RFROM, RTO, LFROM, LTO, REGION FROM streets "
                         "WHERE NAME <> '' AND (RTO > 0 OR LTO > 0)").fetchall()
    rng = random.Random(7)
    texts = os.path.join(work, "addresses.csv")
    with open(texts, "w", encoding="utf-8") as out:
        out.write("text,region\n")
        for _ in range(rows):
            name, rf, rt, lf, lt, region = rng.choice(streets)
            low, high = (min(rf, rt), max(rf, rt)) if rt > 0 else (min(lf, lt), max(lf, lt))
            kind = rng.random()
            if kind < 0.75:
                number = rng.randint(low, high)         # exact or parity miss
            elif kind < 0.9:
                number = high + rng.randint(1, 40)      # out of range: nearest segment
            else:
                name, number = name + "xq", low         # no such name
            out.write('"%s %d",%s\n' % (name.replace('"', '""'), number, region))
    page = os.path.join(work, "batch.html")
    start = time.monotonic()
    subprocess.run([geofind, "batch", "--table", os.path.join(data, "streets.gpkg"),
                    "--regions", os.path.join(data, "regions.gpkg"), "--number-after-name",
                    "--address-by-region", "--accept-single", "--input", texts,
                    "--text-column", "text", "--region-text-column", "region",
                    "--output", os.path.join(work, "results.csv"), "--map", page],
                   check=True, stderr=subprocess.DEVNULL)
    batch_seconds = time.monotonic() - start
    blank = os.path.join(work, "blank.html")
    with open(blank, "w") as out:
        out.write("<!DOCTYPE html><html><body></body></html>\n")
    png = os.path.join(work, "shot.png")
    base = timed_render(blank, png)
    full = timed_render(page, png)
    size = os.path.getsize(page)
    print("rows %d; batch with map %.2f s; page %.2f MB" % (rows, batch_seconds, size / 1e6))
    print("headless Chromium screenshot: page %.2f s, blank page %.2f s, page render ~%.2f s"
          % (full, base, full - base))


if __name__ == "__main__":
    main()
