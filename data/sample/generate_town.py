#!/usr/bin/env python3
"""Writes the sample town: streets.csv, places.csv and districts.csv.

A small synthetic town in Cartesian metres, deterministic (no randomness), so
the files can be made again byte for byte:  python3 generate_town.py [DIR]

Streets: east-west avenues and north-south streets on a 200 m grid, one
segment per block, house numbers in blocks of 100 growing along the way the
segment is drawn: odd numbers on the right side (RFROM, RTO), even on the
left (LFROM, LTO). A few streets are polylines, one is drawn against its
numbering (descending ranges), one block has numbers on one side only, and
"Church Street" exists in two districts. Districts are three polygons.
"""
import csv
import os
import sys

BLOCK = 200  # metres between crossings


def ranges(block, reverse=False, one_sided=False):
    """Right odd, left even numbers for block number `block`."""
    base = 100 * block
    right = (base + 1, base + 99)
    left = (base + 2, base + 98) if not one_sided else (0, 0)
    if reverse:
        right = (right[1], right[0])
        left = (left[1], left[0])
    return right + left


def linestring(points):
    return "LINESTRING (" + ", ".join(f"{x} {y}" for x, y in points) + ")"


def streets():
    rows = []
    # Avenues run west to east at y = 0, 200, 400, -200, -400.
    avenues = [("Main Street", 0), ("Oak Avenue", 200), ("Elm Avenue", 400),
               ("Mill Road", -200), ("Harbour Road", -400)]
    for name, y in avenues:
        for block in range(6):
            x0, x1 = block * BLOCK, (block + 1) * BLOCK
            one_sided = name == "Harbour Road" and block == 5
            rows.append((name, *ranges(block, one_sided=one_sided),
                         linestring([(x0, y), (x1, y)])))
    # Numbered streets run south to north at x = 0, 200, ... 1200.
    for i, name in enumerate(["1st Street", "2nd Street", "3rd Street",
                              "4th Street", "5th Street", "6th Street",
                              "7th Street"]):
        x = i * BLOCK
        for block in range(4):
            y0, y1 = -400 + block * BLOCK, -400 + (block + 1) * BLOCK
            # 4th Street is drawn north to south but numbered south to north.
            if name == "4th Street":
                rows.append((name, *ranges(block, reverse=True),
                             linestring([(x, y1), (x, y0)])))
            else:
                rows.append((name, *ranges(block), linestring([(x, y0), (x, y1)])))
    # A bending polyline street north of the grid.
    river = [[(0, 600), (150, 650), (300, 650)], [(300, 650), (450, 700), (600, 700), (700, 760)]]
    for block, points in enumerate(river):
        rows.append(("River Road", *ranges(block), linestring(points)))
    # The same name in two districts.
    rows.append(("Church Street", *ranges(0), linestring([(100, 100), (100, 300)])))
    rows.append(("Church Street", *ranges(0), linestring([(1100, -300), (1100, -100)])))
    return rows


def places():
    return [
        ("Town Hall", "POINT (600 100)"),
        ("Central Station", "POINT (1000 -100)"),
        ("Public Library", "POINT (300 300)"),
        ("Market Square", "POINT (500 -100)"),
        ("Old Lighthouse", "POINT (1150 -450)"),
        ("Lost Mill", ""),  # a place whose location is unknown
    ]


def districts():
    return [
        ("North", "POLYGON ((-100 0, 700 0, 700 800, -100 800, -100 0))"),
        ("South", "POLYGON ((-100 -500, 700 -500, 700 0, -100 0, -100 -500))"),
        ("Harbour", "POLYGON ((700 -500, 1300 -500, 1300 800, 700 800, 700 -500))"),
    ]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "streets.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["NAME", "RFROM", "RTO", "LFROM", "LTO", "WKT"])
        w.writerows(streets())
    with open(os.path.join(out, "places.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["NAME", "WKT"])
        w.writerows(places())
    with open(os.path.join(out, "districts.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["NAME", "WKT"])
        w.writerows(districts())


if __name__ == "__main__":
    main()
