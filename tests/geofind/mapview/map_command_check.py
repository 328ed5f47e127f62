"""End-to-end runs of `geofind map` and `geofind batch --map` on the
committed data: the pages and the bare SVG parse as XML and hold the marks
of the find; bad input gets a one-line message and exit status 2.

Usage: map_command_check.py GEOFIND REPO_DIR WORK_DIR"""

import csv
import json
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(geofind, *args):
    return subprocess.run([geofind, *args], capture_output=True, text=True, timeout=300)


def ids(tree):
    return {e.get("id") for e in tree.iter() if e.get("id")}


def classes(tree, name):
    return [e for e in tree.iter() if name in (e.get("class") or "").split()]


def main():
    geofind, repo, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    osm = os.path.join(repo, "data", "osm-liechtenstein-2024")
    sample = os.path.join(repo, "data", "sample")
    streets = ["--table", os.path.join(osm, "streets.gpkg"), "--regions",
               os.path.join(osm, "regions.gpkg"), "--number-after-name"]

    # A real address in a named municipality: every step of the placement.
    page, svg = os.path.join(work, "found.html"), os.path.join(work, "found.svg")
    done = run(geofind, "map", *streets, "--region", "Schaan", "--output", page, "--svg", svg,
               "Landstrasse 120")
    check(done.returncode == 0, "found: exit %d: %s" % (done.returncode, done.stderr))
    if done.returncode == 0:
        for path in (page, svg):
            tree = ET.parse(path)  # raises on anything that is not XML
            marks = ids(tree)
            for mark in ("matched-segment", "result-point", "online-point", "offset-line",
                         "scale-bar", "north-arrow", "legend", "detail"):
                check(mark in marks, "%s: no #%s" % (path, mark))
            check(len(classes(tree, "inset-zone")) == 2, path + ": not two inset zones")
            check(len(classes(tree, "region-chosen")) == 1, path + ": not one chosen region")
            names = [t.text for t in tree.iter(SVG + "text") if "region-name" in (t.get("class") or "").split()]
            check("Schaan" in names, path + ": the region Schaan is not named")
        text = open(page, encoding="utf-8").read()
        check('id="precision">precision: interpolated<' in text, "found: the precision is not told")
        check("<script" not in text and "http://" not in text.replace(
            "http://www.w3.org/2000/svg", ""), "found: the page refers to something outside")

    # Not found, with close matches: drawn, and why in words.
    page = os.path.join(work, "not-found.html")
    done = run(geofind, "map", *streets, "--literal", "--collect-candidates", "--candidate-count", "5",
               "--output", page, "Stadtle 35")
    check(done.returncode == 1, "not found: exit %d" % done.returncode)
    if os.path.exists(page):
        tree = ET.parse(page)
        check(len(classes(tree, "candidate")) == 5, "not found: not five candidates drawn")
        why = [e for e in tree.iter() if e.get("id") == "why"]
        check(why and "closest names" in (why[0].text or ""), "not found: no reason given")
        # The panel tells the same sentence as the find JSON.
        found = run(geofind, "find", *streets, "--literal", "--collect-candidates",
                    "--candidate-count", "5", "Stadtle 35")
        reason = json.loads(found.stdout or "{}").get("reason")
        check(why and reason and why[0].text == reason,
              "not found: the panel's reason is not the find's: %r" % reason)
        check("result-point" not in ids(tree), "not found: a result point is drawn")

    # A geographic table: the drawing keeps ground lengths in both
    # directions. Main Street runs 0.001 degree east at 47.1 N (75.89 m on
    # WGS 84); the offset of 10 m runs north from it.
    geo = os.path.join(work, "geo.csv")
    with open(geo, "w", encoding="utf-8") as out:
        out.write('NAME,RFROM,RTO,LFROM,LTO,WKT\n'
                  'Main Street,1,99,2,100,"LINESTRING (9.5 47.1, 9.501 47.1)"\n'
                  'North Road,1,99,2,100,"LINESTRING (9.5005 47.0995, 9.5005 47.1005)"\n')
    svg = os.path.join(work, "geo.svg")
    done = run(geofind, "map", "--table", geo, "--crs", "EPSG:4326", "--svg", svg, "50 Main Street")
    check(done.returncode == 0, "geographic: exit %d: %s" % (done.returncode, done.stderr))
    if done.returncode == 0:
        tree = ET.parse(svg)
        by_id = {e.get("id"): e for e in tree.iter() if e.get("id")}
        bar = by_id["scale-bar"]
        d = [p for p in bar.iter(SVG + "path")][0].get("d")
        pixels = float(d.split("H")[1].split("V")[0]) - 16.0
        label = [t for t in bar.iter(SVG + "text")][0].text.split()
        metres = float(label[0]) * (1000.0 if label[1] == "km" else 1.0)
        per_metre = pixels / metres

        def length(element):
            points = [tuple(map(float, piece.split())) for piece in
                      element.get("d").replace("M", " ").split("L")]
            return math.hypot(points[1][0] - points[0][0], points[1][1] - points[0][1])

        street = length(by_id["matched-segment"]) / per_metre
        offset = length(by_id["offset-line"]) / per_metre
        check(abs(street - 75.89) < 75.89 * 0.01, "geographic: the street is drawn %.1f m long" % street)
        check(abs(offset - 10.0) < 0.2, "geographic: the offset is drawn %.2f m long" % offset)

    # Batch: one page, points by outcome, the summary agreeing with the CSV.
    rows = os.path.join(work, "rows.csv")
    with open(rows, "w", encoding="utf-8") as out:
        out.write("text,district\n12 Main Street,North\n150 Main Street,North\n"
                  "13 Main Street,North\nNowhere Road,North\n9999 Main Street,North\n")
    page, results = os.path.join(work, "batch.html"), os.path.join(work, "batch.csv")
    done = run(geofind, "batch", "--table", os.path.join(sample, "streets.csv"), "--regions",
               os.path.join(sample, "districts.csv"), "--address-by-region", "--input", rows,
               "--text-column", "text", "--region-text-column", "district", "--output", results,
               "--map", page)
    check(done.returncode == 0, "batch: exit %d: %s" % (done.returncode, done.stderr))
    if done.returncode == 0:
        tree = ET.parse(page)
        summary = {}
        for tr in tree.iter("tr"):
            cells = [c.text for c in tr if c.tag == "td"]
            if len(cells) == 4:
                summary[cells[1]] = int(cells[2])
        # Classed from the CSV's codes independently: the weakest part names it.
        expected = {name: 0 for name in ("exact", "normalised", "close match",
                                          "outside the region", "ambiguous but taken",
                                          "fallback", "not found")}
        tips = []
        for row in csv.DictReader(open(results, encoding="utf-8")):
            name, location, region = (int(row[k]) for k in
                                      ("nameResult", "locationResult", "regionResult"))
            if row["found"] != "true":
                kind = "not found"
            elif location in (10, 20, 30, 40):
                kind = "fallback"
            elif region == 500:
                kind = "ambiguous but taken"
            elif region in (100, 300):
                kind = "outside the region"
            elif name == 6:
                kind = "close match"
            elif name == 2:
                kind = "normalised"
            else:
                kind = "exact"
            expected[kind] += 1
            if row["found"] == "true":
                tip = row["reason"]
                if row.get("precision"):
                    tip += "\nprecision: " + row["precision"]
                tips.append(tip)
        check(summary == expected, "batch: summary %s, CSV says %s" % (summary, expected))
        points = [p for p in tree.iter(SVG + "path") if p.get("class") == "point"]
        check(len(points) == 5 - expected["not found"], "batch: %d points drawn" % len(points))
        # Every point's tooltip tells its reason and precision, the ones the CSV has.
        titles = [p.find(SVG + "title").text for p in points]
        check(all(any(t.endswith(": " + r) for t in titles) for r in tips),
              "batch: tooltips do not carry the reasons: %s" % titles)
        listed = [e for e in tree.iter("table") if e.get("id") == "not-found"]
        check(len(listed) == (1 if expected["not found"] else 0),
              "batch: the rows not found are not listed")

    # Bad input: a one-line message and status 2, nothing half written.
    bad = [
        (["map", *streets, "Landstrasse 120"], "--output"),
        (["map", *streets, "--output", os.path.join(work, "no", "such", "dir.html"),
          "Landstrasse 120"], "dir.html"),
        (["map", "--table", os.path.join(work, "missing.gpkg"), "--output",
          os.path.join(work, "x.html"), "x"], "missing.gpkg"),
    ]
    for args, named in bad:
        done = run(geofind, *args)
        message = done.stderr.strip()
        check(done.returncode == 2, "%s: exit %d" % (named, done.returncode))
        check(named in message and "\n" not in message, "%s: message %r" % (named, message))
    check(not os.path.exists(os.path.join(work, "x.html")), "a page was written for a missing table")

    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
