#!/usr/bin/python3
"""Reverse-geocodes the real address points of an OpenStreetMap extract on a
street table and compares each answer with the point's own address.

    PYTHONPATH=build/python scripts/evaluate-reverse.py EXTRACT.osm.pbf \\
        data/osm-liechtenstein-2024/streets.gpkg [--regions REGIONS] [--limit N]

Address points are OSM nodes and building centroids tagged with
addr:street and addr:housenumber. Of the points within 50 m of a segment
named as their street it prints the share whose answer names that street,
and whose number lies within 2 and within 4 of theirs (of all those points
and of the ones given the right street) (letters dropped:
4a counts as 4). `--half 0` or `--half 1` takes every other point only,
the first or the second of each pair, so that a rule found on one half can
be checked on the other. Needs GDAL's Python bindings (python3-gdal).
"""

import argparse
import re
import sys
import time

from osgeo import ogr

import geofind

NEAR = 50.0  # metres: a point this close to its street counts


def tags(text):
    return dict(re.findall(r'"([^"]+)"=>"((?:[^"\\]|\\.)*)"', text or ""))


def address_points(path):
    source = ogr.Open(path)
    if source is None:
        sys.exit(f"{path}: cannot be read")
    for layer_name in ("points", "multipolygons"):
        layer = source.GetLayerByName(layer_name)
        for feature in layer:
            t = tags(feature.GetField("other_tags"))
            street, number = t.get("addr:street"), t.get("addr:housenumber")
            if not street or not number:
                continue
            geometry = feature.GetGeometryRef()
            if geometry is None:
                continue
            if layer_name == "multipolygons":
                geometry = geometry.Centroid()
            yield street, number, geometry.GetX(), geometry.GetY()


def leading_number(text):
    match = re.match(r"\s*(\d+)", text or "")
    return int(match.group(1)) if match else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("extract")
    parser.add_argument("table")
    parser.add_argument("--regions")
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--half", type=int, choices=(0, 1))
    args = parser.parse_args()

    locator = geofind.Locator(args.table, regions=args.regions, number_after_name=True,
                              find_addresses=False)
    near = right = within2 = within4 = numbered = total = 0
    started = time.perf_counter()
    for index, (street, number, lon, lat) in enumerate(address_points(args.extract)):
        if args.half is not None and index % 2 != args.half:
            continue
        total += 1
        if args.limit and total > args.limit:
            break
        answer = locator.reverse(lon, lat, lonlat=True, max_distance=NEAR, candidates=40)
        names = {c["street"].casefold() for c in answer.candidates}
        if street.casefold() not in names:
            continue
        near += 1
        if not answer.found or (answer.street or "").casefold() != street.casefold():
            continue
        right += 1
        truth = leading_number(number)
        if truth is None:
            continue
        numbered += 1
        if answer.house_number is not None:
            difference = abs(answer.house_number - truth)
            within2 += difference <= 2
            within4 += difference <= 4
    seconds = time.perf_counter() - started
    share = lambda n: f"{100.0 * n / near:.1f} %" if near else "-"
    print(f"address points: {total}, within {NEAR:.0f} m of their street: {near}")
    print(f"right street:   {right} ({share(right)})")
    of_right = lambda n: f"{100.0 * n / right:.1f} %" if right else "-"
    print(f"number +-2:     {within2} ({share(within2)}; {of_right(within2)} of the right streets)")
    print(f"number +-4:     {within4} ({share(within4)}; {of_right(within4)} of the right streets)")
    print(f"({seconds:.1f} s)")


if __name__ == "__main__":
    main()
