#!/usr/bin/python3
"""How well a prepared table places house numbers between its address points.

Prepares the extract once to read its address points, holds every third
point of each street (in number order) out, prepares again from the rest,
and prints, for the held-out points that have two kept neighbours of the
same street (the nearest lower and higher number of their parity):

- the median error of `geofind find` ("street number" with the point's
  region) and that of straight-line interpolation between those two
  neighbours, computed here from the points alone;
- reverse at every held-out point: the share naming the right street and a
  number within 2 of the point's own;
- reverse at every kept point: the share giving the point's own address.

  scripts/neighbour-eval.py data/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf \\
      --crs EPSG:2056

Needs GDAL's Python bindings (python3-gdal).
"""
import argparse
import csv
import importlib.util
import os
import re
import statistics
import subprocess
import sys

from osgeo import ogr, osr

ogr.UseExceptions()
osr.UseExceptions()

# The held-out evaluation's readers and writers (run, read_points,
# write_addresses, distance), shared rather than copied.
_spec = importlib.util.spec_from_file_location(
    "holdout_eval", os.path.join(os.path.dirname(os.path.abspath(__file__)), "holdout-eval.py"))
holdout = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(holdout)
run, distance = holdout.run, holdout.distance

# Neighbours farther apart than this are taken for two places of one name.
MAX_PAIR_METRES = 500.0


def leading(text):
    match = re.match(r"\s*(\d+)(.*)", text or "")
    if not match:
        return None, ""
    return int(match.group(1)), match.group(2).strip().lower()


def fold(text):
    return re.sub(r"\s+", " ", (text or "").strip().casefold())


def street_key(p):
    return (fold(p["STREET"]), fold(p["region"] or p["CITY"]))


def hold_out(points):
    """Every third point of each street, in number order, is held out."""
    streets = {}
    for p in points:
        streets.setdefault(street_key(p), []).append(p)
    held, kept = [], []
    for group in streets.values():
        group.sort(key=lambda p: (leading(p["NUMBER"])[0], leading(p["NUMBER"])[1], p["x"]))
        for i, p in enumerate(group):
            (held if i % 3 == 1 else kept).append(p)
    return held, kept


def straight_line(held, kept):
    """The baseline: the held point between the kept neighbours of its parity."""
    streets = {}
    for p in kept:
        n, suffix = leading(p["NUMBER"])
        if suffix == "":
            streets.setdefault(street_key(p), []).append((n, p))
    baseline = {}
    for index, p in enumerate(held):
        n, suffix = leading(p["NUMBER"])
        if suffix != "":
            continue
        same = [(m, q) for m, q in streets.get(street_key(p), []) if m % 2 == n % 2]
        lower = [(m, q) for m, q in same if m < n]
        higher = [(m, q) for m, q in same if m > n]
        if not lower or not higher:
            continue
        m1, a = max(lower, key=lambda t: t[0])
        m2, b = min(higher, key=lambda t: t[0])
        if distance(a["x"], a["y"], b["x"], b["y"]) > MAX_PAIR_METRES:
            continue
        t = (n - m1) / (m2 - m1)
        baseline[index] = (a["x"] + t * (b["x"] - a["x"]), a["y"] + t * (b["y"] - a["y"]))
    return baseline


def geocode(geofind, table, points, folder, name, regions):
    queries = os.path.join(folder, name + "-in.csv")
    results = os.path.join(folder, name + "-out.csv")
    with open(queries, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["text", "region"])
        for p in points:
            w.writerow([f'{p["STREET"]} {p["NUMBER"]}', p["region"]])
    cmd = [geofind, "batch", "--table", table, "--input", queries, "--text-column", "text",
           "--number-after-name", "--output", results]
    if regions:
        cmd += ["--regions", table, "--regions-layer", "regions", "--region-text-column", "region"]
    subprocess.run(cmd, check=False, stdout=subprocess.DEVNULL)
    with open(results, newline="") as f:
        return [(float(r["x"]), float(r["y"])) if r["found"] in ("true", "1", "True") else None
                for r in csv.DictReader(f)]


def reverse(geofind, table, points, folder, name):
    queries = os.path.join(folder, name + "-rin.csv")
    results = os.path.join(folder, name + "-rout.csv")
    with open(queries, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["X", "Y"])
        for p in points:
            w.writerow([repr(p["x"]), repr(p["y"])])
    subprocess.run([geofind, "batch", "--reverse", "--table", table, "--input", queries,
                    "--x-column", "X", "--y-column", "Y", "--number-after-name", "--output",
                    results], check=False, stdout=subprocess.DEVNULL)
    with open(results, newline="") as f:
        return list(csv.DictReader(f))


def main():
    parser = argparse.ArgumentParser()
    holdout.add_extract_arguments(parser)
    args = parser.parse_args()
    with holdout.prepared_extract(args) as (folder, points, srs, has_regions, crs):
        usable = [p for p in points if p["STREET"] and leading(p["NUMBER"])[0]]
        held, kept = hold_out(usable)
        kept_csv = os.path.join(folder, "kept.csv")
        holdout.write_addresses(kept, srs, kept_csv, digits=9)
        table = os.path.join(folder, "kept.gpkg")
        prepare = [args.geofind, "prepare", "--quiet", "--streets", args.extract, "--addresses",
                   kept_csv, "--output", table] + crs
        if has_regions:
            prepare += ["--regions", args.extract]
        run(prepare)
        baseline = straight_line(held, kept)
        found = geocode(args.geofind, table, held, folder, "held", has_regions)
        ours, theirs, missed = [], [], 0
        for index, (bx, by) in baseline.items():
            p = held[index]
            theirs.append(distance(bx, by, p["x"], p["y"]))
            if found[index] is None:
                missed += 1
                continue
            ours.append(distance(found[index][0], found[index][1], p["x"], p["y"]))
        print(f"{len(usable)} address points with street and number, {len(held)} held out, "
              f"{len(baseline)} of them between two kept neighbours of their parity")
        print(f"held-out between neighbours: geofind median {statistics.median(ours):.2f} m "
              f"({missed} not found), straight line {statistics.median(theirs):.2f} m")
        answers = reverse(args.geofind, table, held, folder, "held")
        street = close = 0
        for p, a in zip(held, answers):
            if fold(a.get("street")) == fold(p["STREET"]):
                street += 1
                n, _ = leading(p["NUMBER"])
                m, _ = leading(a.get("number"))
                close += m is not None and abs(m - n) <= 2
        print(f"reverse at held-out points: right street {street / len(held):.1%}, "
              f"number within 2 {close / len(held):.1%}")
        answers = reverse(args.geofind, table, kept, folder, "kept")
        own = sum(fold(a.get("street")) == fold(p["STREET"]) and
                  fold(a.get("number")).replace(" ", "") == fold(p["NUMBER"]).replace(" ", "")
                  for p, a in zip(kept, answers))
        print(f"reverse at kept points: own address {own / len(kept):.2%} ({own}/{len(kept)})")


if __name__ == "__main__":
    sys.exit(main())
