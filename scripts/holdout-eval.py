#!/usr/bin/python3
"""Held-out evaluation of `geofind prepare` on an OpenStreetMap extract.

Prepares the extract once with all its address points, leaves a share of
them out (deterministic by seed), prepares again from the rest, geocodes
the held-out points as "street number" with their region on the new table,
and prints the found share and the median error in metres; the same for a
reference table when one is given (--reference streets.gpkg), and for the
kept points, which the table should answer from its own points.

  scripts/holdout-eval.py data/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf \
      --crs EPSG:2056 --reference data/osm-liechtenstein-2024/streets.gpkg \
      --reference-regions data/osm-liechtenstein-2024/regions.gpkg
"""
import argparse
import contextlib
import csv
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile

from osgeo import ogr, osr

LAYER = ["--regions-layer", "regions"]
ogr.UseExceptions()
osr.UseExceptions()


def add_extract_arguments(parser):
    """The arguments every evaluation over an extract takes."""
    parser.add_argument("extract")
    parser.add_argument("--crs", default="")
    parser.add_argument("--geofind", default="build/bin/geofind")
    parser.add_argument("--keep", default="", help="work in this folder and keep its files")


@contextlib.contextmanager
def prepared_extract(args):
    """The work folder (--keep, else a temporary one) with the extract prepared
    into full.gpkg, its address points read: yields (folder, points, srs,
    has_regions, crs), crs being the --crs options for further prepares."""
    crs = ["--crs", args.crs] if args.crs else []
    with tempfile.TemporaryDirectory() as scratch:
        folder = args.keep or scratch
        os.makedirs(folder, exist_ok=True)
        full = os.path.join(folder, "full.gpkg")
        run([args.geofind, "prepare", "--quiet", "--streets", args.extract, "--output", full] + crs)
        points, srs, has_regions = read_points(full)
        GEOGRAPHIC[0] = bool(srs.IsGeographic())
        yield folder, points, srs, has_regions, crs


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def read_points(gpkg):
    ds = ogr.Open(gpkg)
    layer = ds.GetLayerByName("addresses")
    regions = [(f.GetField("NAME"), f.GetGeometryRef().Clone())
               for f in ds.GetLayerByName("regions")]
    points = []
    for f in layer:
        g = f.GetGeometryRef()
        region = next((name for name, poly in regions if poly.Contains(g)), "")
        points.append({"NUMBER": f.GetField("NUMBER") or "", "STREET": f.GetField("STREET") or "",
                       "CITY": f.GetField("PLACE") or "", "POSTCODE": f.GetField("POSTCODE") or "",
                       "x": g.GetX(), "y": g.GetY(), "region": region})
    return points, layer.GetSpatialRef().Clone(), bool(regions)


def write_addresses(points, srs, path, digits=8):
    wgs = osr.SpatialReference()
    wgs.ImportFromEPSG(4326)
    wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    to_wgs = osr.CoordinateTransformation(srs, wgs)
    with open(path, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["LON", "LAT", "NUMBER", "STREET", "CITY", "POSTCODE"])
        for p in points:
            lon, lat, _ = to_wgs.TransformPoint(p["x"], p["y"])
            w.writerow([f"{lon:.{digits}f}", f"{lat:.{digits}f}", p["NUMBER"], p["STREET"], p["CITY"],
                        p["POSTCODE"]])


GEOGRAPHIC = [False]


def distance(x1, y1, x2, y2):
    """Metres between two points of the table (lon/lat: on a sphere)."""
    if not GEOGRAPHIC[0]:
        return math.hypot(x1 - x2, y1 - y2)
    k = math.pi / 180.0
    dx = (x1 - x2) * k * math.cos((y1 + y2) / 2.0 * k)
    return 6371008.8 * math.hypot(dx, (y1 - y2) * k)


def geocode(geofind, table, regions, points, folder, name, extra):
    queries = os.path.join(folder, name + "-in.csv")
    results = os.path.join(folder, name + "-out.csv")
    with open(queries, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["text", "region", "true_x", "true_y"])
        for p in points:
            w.writerow([f'{p["STREET"]} {p["NUMBER"]}', p["region"], p["x"], p["y"]])
    cmd = [geofind, "batch", "--table", table, "--input", queries, "--text-column", "text",
           "--region-text-column", "region", "--number-after-name", "--output", results] + extra
    if regions:
        cmd += ["--regions", regions]
    subprocess.run(cmd, check=False, stdout=subprocess.DEVNULL)
    found, errors = 0, []
    with open(results, newline="") as f:
        for p, row in zip(points, csv.DictReader(f)):
            if row["found"] in ("true", "1", "True"):
                found += 1
                errors.append(distance(float(row["x"]), float(row["y"]), p["x"], p["y"]))
    median = statistics.median(errors) if errors else float("nan")
    within1 = sum(e <= 1.0 for e in errors)
    return found / max(len(points), 1), median, within1, len(errors)


def main():
    parser = argparse.ArgumentParser()
    add_extract_arguments(parser)
    parser.add_argument("--share", type=float, default=0.1)
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--reference", default="")
    parser.add_argument("--reference-regions", default="")
    parser.add_argument("--prepare-args", default="", help="more options for geofind prepare")
    args = parser.parse_args()
    with prepared_extract(args) as (folder, points, srs, _, crs):
        usable = [p for p in points if p["STREET"] and p["NUMBER"][:1].isdigit()]
        rng = random.Random(args.seed)
        rng.shuffle(usable)
        cut = int(len(usable) * args.share)
        held, kept = usable[:cut], usable[cut:]
        kept_csv = os.path.join(folder, "kept.csv")
        write_addresses(kept + [p for p in points if p not in usable], srs, kept_csv)
        table = os.path.join(folder, "kept.gpkg")
        run([args.geofind, "prepare", "--quiet", "--streets", args.extract, "--addresses", kept_csv,
             "--regions", args.extract, "--output", table] + crs + args.prepare_args.split())
        print(f"{len(points)} address points, {len(usable)} with street and number, "
              f"{len(held)} held out")
        share, median, _, _ = geocode(args.geofind, table, table, held, folder, "held", LAYER)
        print(f"prepared table, held-out points: found {share:.1%}, median error {median:.1f} m")
        sample = kept[:2000]
        share, median, within1, n = geocode(args.geofind, table, table, sample, folder, "kept", LAYER)
        print(f"prepared table, {len(sample)} kept points: found {share:.1%}, "
              f"median error {median:.2f} m, within 1 m {within1}/{n}")
        if args.reference:
            share, median, _, _ = geocode(args.geofind, args.reference, args.reference_regions,
                                          held, folder, "reference", [])
            print(f"reference table, held-out points: found {share:.1%}, median error {median:.1f} m")


if __name__ == "__main__":
    sys.exit(main())
