#!/usr/bin/python3
"""How often typed addresses find the right street, per way of typing them.

German forms: real address points of an OpenStreetMap extract (points
layer, addr:street / addr:housenumber / addr:postcode), each typed in
every form below and geocoded on the Liechtenstein street table with its
municipalities. US forms: addresses generated from the TIGER ranges of
Meagher County, typed with place, state, ZIP and units.

    scripts/eval-typed.py [--pbf FILE] [--geofind build/bin/geofind] [--limit N]
                          [--with-buildings] [--only de|us] [--show-wrong]
                          [--show-missed] [--show-lost] [--show-reasons]

A find is right when the answer's street has the typed street's
canonical name and lies within 300 m of the address (US: within 1 m of
the literal find of the exact form); found but not right is wrong. The
missing-place form also reports the share among addresses whose street
and number occur in one municipality only. Each form's wrong answers are
set beside the exact form's on the same addresses (a form that exists for
some streets only, the umlauts', is held to the exact form on those), and
a second table says why the exact form missed: the table's side (street
absent, only elsewhere, no range holding the number) or the answer's.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import unicodedata

from osgeo import ogr, osr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OSM = os.path.join(ROOT, "data", "osm-liechtenstein-2024")
TIGER = os.path.join(ROOT, "data", "tiger-2024-meagher-mt", "source", "tl_2024_30059_addrfeat.shp")
PBF = os.path.join(OSM, "source", "liechtenstein-2024-03-04.osm.pbf")

KEYBOARD = ["qwertzuiop", "asdfghjkl", "yxcvbnm"]


def neighbour(c):
    low = c.lower()
    for row in KEYBOARD:
        i = row.find(low)
        if i >= 0:
            n = row[i + 1] if i + 1 < len(row) else row[i - 1]
            return n.upper() if c.isupper() else n
    return None


class Serve:
    """geofind serve as a subprocess: one JSON request, one answer."""

    def __init__(self, geofind, args):
        self.proc = subprocess.Popen([geofind, "serve"] + args, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def find(self, text, region=None):
        request = {"op": "find", "text": text, "region": region if region is not None else ""}
        return self.ask(request)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def canonical(name, serve):
    # The session's own folding would be best; a faithful stand-in suffices
    # to compare street names: case, umlauts, ß, punctuation, str/Sankt/St.
    text = name.lower()
    for a, b in (("ä", "ae"), ("ö", "oe"), ("ü", "ue"), ("ß", "ss")):
        text = text.replace(a, b)
    text = unicodedata.normalize("NFKD", text)
    text = "".join(c for c in text if not unicodedata.combining(c))
    for c in "-.,/'":
        text = text.replace(c, " ")
    words = text.split()
    words = ["sankt" if w in ("st", "saint") and i + 1 < len(words) else w
             for i, w in enumerate(words)]
    words = ["doktor" if w == "dr" else w for w in words]
    joined = " ".join(words)
    joined = joined.replace(" strasse", "strasse").replace("str ", "strasse ")
    if joined.endswith("str"):
        joined += "asse"
    return joined.replace(" ", "")


def read_osm_addresses(pbf, regions_path, layers=("points",)):
    src = osr.SpatialReference()
    src.ImportFromEPSG(4326)
    src.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    dst = osr.SpatialReference()
    dst.ImportFromEPSG(2056)
    dst.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    to_lv95 = osr.CoordinateTransformation(src, dst)
    regions = []
    rds = ogr.Open(regions_path)
    for f in rds.GetLayer(0):
        regions.append((f.GetField("NAME"), f.GetGeometryRef().Clone()))
    ds = ogr.Open(pbf)
    out = []
    for f in (f for name in layers for f in ds.GetLayerByName(name)):
        tags = f.GetField("other_tags") or ""
        if "addr:street" not in tags or "addr:housenumber" not in tags:
            continue
        values = {}
        for part in tags.split('","'):
            part = part.strip('"')
            if '"=>"' in part:
                k, v = part.split('"=>"', 1)
                values[k] = v
        street, number = values.get("addr:street"), values.get("addr:housenumber")
        if not street or not number or not number[0].isdigit():
            continue
        g = f.GetGeometryRef()
        if g is None:
            continue
        g = g.Centroid() if g.GetDimension() > 0 else g.Clone()
        g.Transform(to_lv95)
        municipality = next((name for name, area in regions if area.Contains(g)), None)
        if municipality is None:
            continue
        out.append({"street": street, "number": number, "postcode": values.get("addr:postcode", ""),
                    "city": values.get("addr:city", ""), "municipality": municipality,
                    "x": g.GetX(), "y": g.GetY()})
    return out


def misspell(street, kind, rng):
    words = street.split(" ")
    w = max(range(len(words)), key=lambda i: len(words[i]))
    word = words[w]
    if len(word) < 4:
        return None
    i = rng.randrange(1, len(word) - 1)
    if kind == "delete":
        word = word[:i] + word[i + 1:]
    elif kind == "swap":
        if word[i] == word[i + 1]:
            return None
        word = word[:i] + word[i + 1] + word[i] + word[i + 2:]
    elif kind == "neighbour":
        n = neighbour(word[i])
        if n is None:
            return None
        word = word[:i] + n + word[i + 1:]
    elif kind == "double":
        word = word[:i] + word[i] + word[i:]
    words[w] = word
    return " ".join(words)


def german_forms(a, rng):
    s, n, c, p = a["street"], a["number"], a["municipality"], a["postcode"]
    forms = {
        "exact (place column)": (f"{s} {n}", c),
        "place in text": (f"{s} {n}, {c}", None),
        "postcode place in text": (f"{s} {n}, {p} {c}" if p else None, None),
        "region text with postcode": (f"{s} {n}" if p else None, f"{p} {c}"),
        "misspelt place": (f"{s} {n}, {misspell(c, 'swap', rng) or c}", None),
        "missing place": (f"{s} {n}", None),
        "upper case": (f"{s.upper()} {n}", c),
        "lower case": (f"{s.lower()} {n}", c),
        "number first": (f"{n} {s}", c),
        "comma before number": (f"{s}, {n}", c),
        "blank runs": (f"{s.replace(' ', '   ').replace('-', ' -  ')}  {n}", c),
    }
    # How else people type: everything in lower case, no blank before the
    # number, punctuation, words around the address, the country, tabs.
    forms.update({
        "all lower case, place in text": (f"{s.lower()} {n}, {c.lower()}", None),
        "no blank before number": (f"{s}{n}", c),
        "trailing full stop": (f"{s} {n}, {c}.", None),
        "Nr. before number": (f"{s} Nr. {n}", c),
        "leading Adresse:": (f"Adresse: {s} {n}, {c}", None),
        "quoted": (f'"{s} {n}, {c}"', None),
        "country at end": (f"{s} {n}, {c}, Liechtenstein", None),
        "FL-postcode place": (f"{s} {n}, FL-{p} {c}" if p else None, None),
        "postcode place, no comma": (f"{s} {n} {p} {c}" if p else None, None),
        "tabs and double spaces": (f"{s}\t{n},\t {c}".replace(" ", "  "), None),
    })
    if "ss" in s:
        forms["ß for ss"] = (f"{s.replace('ss', 'ß')} {n}", c)
    if any(ch in s for ch in "äöüÄÖÜ"):
        folded_lower = s.lower()
        for x, y in (("ä", "ae"), ("ö", "oe"), ("ü", "ue")):
            folded_lower = folded_lower.replace(x, y)
        forms["lower case, ae/oe/ue, place in text"] = (f"{folded_lower} {n}, {c.lower()}", None)
    if s.endswith("strasse") and len(s) > 8:
        forms["-str. glued"] = (f"{s[:-7]}-str. {n}", c)
    elif s.endswith(" Strasse"):
        forms["Strasse glued"] = (f"{s[:-8]}strasse {n}", c)
        forms["-Str. glued"] = (f"{s[:-8]}-Str. {n}", c)
    folded = s
    for x, y in (("ä", "ae"), ("ö", "oe"), ("ü", "ue"), ("ß", "ss"), ("Ä", "Ae"), ("Ö", "Oe"), ("Ü", "Ue")):
        folded = folded.replace(x, y)
    forms["umlauts as ae/oe/ue"] = (f"{folded} {n}", c) if folded != s else (None, None)
    back = s
    for x, y in (("ae", "ä"), ("oe", "ö"), ("ue", "ü"), ("Ae", "Ä"), ("Oe", "Ö"), ("Ue", "Ü")):
        back = back.replace(x, y)
    forms["ae/oe/ue as umlauts"] = (f"{back} {n}", c) if back != s else (None, None)
    if s.endswith("strasse"):
        forms["str at word end"] = (f"{s[:-7]}str {n}", c)
        forms["str. at word end"] = (f"{s[:-7]}str. {n}", c)
    elif s.endswith("Strasse"):
        forms["str at word end"] = (f"{s[:-7]}Str. {n}", c)
    if s.startswith("St. "):
        forms["Sankt for St."] = (f"Sankt {s[4:]} {n}", c)
    elif s.startswith("Sankt "):
        forms["Sankt for St."] = (f"St. {s[6:]} {n}", c)
    if any(ch.isalpha() for ch in n):
        digits = "".join(ch for ch in n if ch.isdigit())
        suffix = n[len(digits):]
        forms["suffix after a blank"] = (f"{s} {digits} {suffix}", c)
    for kind in ("delete", "swap", "neighbour", "double"):
        m = misspell(s, kind, rng)
        forms[f"misspelt street: {kind}"] = (f"{m} {n}" if m else None, c)
    return forms


def evaluate_german(args, rng):
    layers = ("points", "multipolygons") if args.with_buildings else ("points",)
    addresses = read_osm_addresses(args.pbf, os.path.join(OSM, "regions.gpkg"), layers)
    rng.shuffle(addresses)
    if args.limit:
        addresses = addresses[: args.limit]
    # Street and number are unique when the segments of the street that
    # hold the number (with its parity) lie in one municipality, or, when
    # none holds it, the street lies in one municipality.
    segments = {}
    streets = ogr.Open(os.path.join(OSM, "streets.gpkg"))
    for f in streets.GetLayer(0):
        ranges = [int(f.GetField(k) or 0) for k in ("RFROM", "RTO", "LFROM", "LTO")]
        segments.setdefault(canonical(f.GetField("NAME"), None), []).append((ranges, f.GetField("REGION")))

    def unique(street, number):
        digits = "".join(ch for ch in number if ch.isdigit())
        n = int(digits) if digits else 0
        holding, anywhere = set(), set()
        for ranges, region in segments.get(canonical(street, None), []):
            anywhere.add(region)
            for a, b in ((ranges[0], ranges[1]), (ranges[2], ranges[3])):
                if (a or b) and min(a, b) <= n <= max(a, b) and a % 2 == n % 2 == b % 2:
                    holding.add(region)
        return len(holding) == 1 if holding else len(anywhere) == 1
    def why(a, r):
        # Why the exact form did not find the right street: the table's
        # side first, then the answer's.
        name = canonical(a["street"], None)
        digits = "".join(ch for ch in a["number"] if ch.isdigit())
        n = int(digits) if digits else 0
        here = [ranges for ranges, region in segments.get(name, []) if region == a["municipality"]]
        if r.get("found"):
            if canonical(r["row"]["fields"]["NAME"], None) == name:
                return "found: right name, placed over 300 m away"
            return "found: another street (code %d)" % r["code"]
        if name not in segments:
            return "not found: street not in the table"
        if not here:
            return "not found: street only in other municipalities"
        if not any((x or y) and min(x, y) <= n <= max(x, y) for x, y in
                   [(rg[0], rg[1]) for rg in here] + [(rg[2], rg[3]) for rg in here]):
            return "not found: number outside every range there (code %d)" % r.get("code", 0)
        return "not found: other (code %d)" % r.get("code", 0)

    serve = Serve(args.geofind, ["--table", os.path.join(OSM, "streets.gpkg"),
                                 "--regions", os.path.join(OSM, "regions.gpkg")])
    stats = {}
    reasons = {}
    for a in addresses:
        key = (canonical(a["street"], None), "".join(ch for ch in a["number"] if ch.isdigit()))
        is_unique = unique(a["street"], a["number"])
        exact_right = None
        for form, (text, region) in german_forms(a, rng).items():
            if text is None:
                continue
            r = serve.find(text, region)
            s = stats.setdefault(form, {"n": 0, "right": 0, "wrong": 0, "unique": 0, "uniqueRight": 0,
                                        "ofExact": 0, "ofExactRight": 0})
            s["n"] += 1
            right = False
            if r.get("found"):
                name = r["row"]["fields"]["NAME"]
                x, y = r["point"]
                near = math.hypot(x - a["x"], y - a["y"]) <= 300
                right = canonical(name, None) == key[0] and near
                s["right" if right else "wrong"] += 1
                if not right and args.show_wrong:
                    print(f"WRONG {form}: {text!r} / {region!r} -> {name} {r['code']}", file=sys.stderr)
            elif args.show_missed and form != "missing place":
                print(f"MISSED {form}: {text!r} / {region!r} -> {r.get('code')}", file=sys.stderr)
            if exact_right is None:
                exact_right = right
                exact_wrong = bool(r.get("found")) and not right
                if not right:
                    reason = why(a, r)
                    reasons[reason] = reasons.get(reason, 0) + 1
                    if args.show_reasons:
                        print(f"EXACT {reason}: {text!r} / {region!r}", file=sys.stderr)
            # The exact form's wrong answers on the same addresses, the
            # measure a form's wrong answers are held to.
            s["exactWrong"] = s.get("exactWrong", 0) + exact_wrong
            if exact_right:
                s["ofExact"] += 1
                s["ofExactRight"] += right
                if not right and args.show_lost:
                    got = r["row"]["fields"]["NAME"] if r.get("found") else ""
                    print(f"LOST {form}: {text!r} / {region!r} -> {got} {r.get('code')}", file=sys.stderr)
            if is_unique:
                s["unique"] += 1
                s["uniqueRight"] += right
    serve.close()
    return len(addresses), stats, reasons


def tiger_addresses(rng, limit):
    ds = ogr.Open(TIGER)
    out = []
    for f in ds.GetLayer(0):
        name = f.GetField("FULLNAME")
        if not name:
            continue
        for side in ("L", "R"):
            a, b = f.GetField(side + "FROMHN"), f.GetField(side + "TOHN")
            zipcode = f.GetField("ZIP" + side) or "59645"
            if not a or not b or not a.isdigit() or not b.isdigit():
                continue
            lo, hi = sorted((int(a), int(b)))
            n = rng.randrange(lo, hi + 1)
            if n % 2 != int(a) % 2:
                n = n + 1 if n < hi else n - 1
            out.append({"street": name, "number": str(n), "zip": zipcode})
    rng.shuffle(out)
    return out[:limit] if limit else out


US_WORDS = {"St": "Street", "Ave": "Avenue", "Rd": "Road", "Dr": "Drive", "Ln": "Lane", "N": "North",
            "S": "South", "E": "East", "W": "West", "Hwy": "Highway", "Ct": "Court", "Trl": "Trail"}


def us_forms(a, rng):
    s, n, z = a["street"], a["number"], a["zip"]
    town = "White Sulphur Springs"
    full = " ".join(US_WORDS.get(w, w) for w in s.split())
    forms = {
        "exact": f"{n} {s}",
        "place, state, ZIP": f"{n} {s}, {town}, MT {z}",
        "place state ZIP, one comma": f"{n} {s}, {town} MT {z}",
        "state and ZIP only": f"{n} {s}, MT {z}",
        "unit Apt": f"{n} {s} Apt 4, {town}, MT {z}",
        "unit #": f"{n} {s} #4",
        "unit Suite": f"{n} {s}, Suite 200",
        "full street words": f"{n} {full}" if full != s else None,
        "upper case": f"{n} {s.upper()}",
        "number after street": f"{s} {n}",
        "blank runs": f"{n}   {s.replace(' ', '  ')}",
    }
    for kind in ("delete", "swap", "neighbour", "double"):
        m = misspell(s, kind, rng)
        forms[f"misspelt street: {kind}"] = f"{n} {m}" if m else None
    return forms


def one_sided_addresses(rng):
    """Numbers of the other parity on edges numbered on one side only, each
    with the number below it, which the numbered side holds."""
    ds = ogr.Open(TIGER)
    out = []
    for f in ds.GetLayer(0):
        name = f.GetField("FULLNAME")
        g = f.GetGeometryRef()
        if not name or g is None or g.GetGeometryType() not in (ogr.wkbLineString, ogr.wkbLineString25D):
            continue
        sides = [(f.GetField(k + "FROMHN"), f.GetField(k + "TOHN")) for k in "LR"]
        numbered = [(int(a), int(b)) for a, b in sides if a and b and a.isdigit() and b.isdigit()]
        if len(numbered) != 1:
            continue
        a, b = numbered[0]
        lo, hi = sorted((a, b))
        if hi - lo < 2:
            continue
        n = rng.randrange(lo, hi)
        if n % 2 == a % 2:
            n += 1
        out.append({"street": name, "number": n, "neighbour": n - 1,
                    "line": [g.GetPoint_2D(i) for i in range(g.GetPointCount())]})
    return out


def side_of(line, point, piece):
    (x1, y1), (x2, y2) = line[piece], line[piece + 1]
    cross = (x2 - x1) * (point[1] - y1) - (y2 - y1) * (point[0] - x1)
    return (cross > 0) - (cross < 0)


def nearest_piece(line, point):
    def distance(i):
        (x1, y1), (x2, y2) = line[i], line[i + 1]
        dx, dy = x2 - x1, y2 - y1
        t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((point[0] - x1) * dx + (point[1] - y1) * dy) /
                                                   (dx * dx + dy * dy)))
        return math.hypot(x1 + t * dx - point[0], y1 + t * dy - point[1])
    return min(range(len(line) - 1), key=distance)


def evaluate_us_other_side(args, serve, stats):
    # Right: the typed street, on the other side of the line than the
    # neighbour's exact find, within about 100 m of it (degrees).
    rng = random.Random(args.seed + 1)
    s = stats.setdefault("other parity on a one-sided edge", {"n": 0, "right": 0, "wrong": 0})
    for a in one_sided_addresses(rng)[: args.limit or None]:
        serve.ask({"op": "set", "literal": True})
        near = serve.find(f"{a['neighbour']} {a['street']}")
        itself = serve.find(f"{a['number']} {a['street']}")
        serve.ask({"op": "set", "literal": False})
        # Another edge of the street holding the number exactly answers it.
        if not near.get("found") or near.get("code") != 1 or itself.get("code") == 1:
            continue
        r = serve.find(f"{a['number']} {a['street']}")
        s["n"] += 1
        if not r.get("found"):
            continue
        piece = nearest_piece(a["line"], near["point"])
        own = side_of(a["line"], near["point"], piece)
        ok = r["row"]["fields"]["FULLNAME"] == a["street"] and own != 0 and \
            side_of(a["line"], r["point"], piece) == -own and \
            math.hypot(r["point"][0] - near["point"][0], r["point"][1] - near["point"][1]) < 1e-3
        s["right" if ok else "wrong"] += 1
        if not ok and args.show_wrong:
            print(f"WRONG other side: {a['number']} {a['street']} -> code {r.get('code')}", file=sys.stderr)


def evaluate_us(args, rng):
    serve = Serve(args.geofind, ["--table", TIGER, "--fields", "FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN",
                                 "--integer-fields", "RFROMHN,RTOHN,LFROMHN,LTOHN"])
    addresses = tiger_addresses(rng, args.limit)
    serve.ask({"op": "set", "literal": True})
    truth = []
    for a in addresses:
        r = serve.find(f"{a['number']} {a['street']}")
        truth.append(r["point"] if r.get("found") else None)
    serve.ask({"op": "set", "literal": False})
    stats = {}
    for a, point in zip(addresses, truth):
        if point is None:
            continue
        for form, text in us_forms(a, rng).items():
            if text is None:
                continue
            r = serve.find(text)
            s = stats.setdefault(form, {"n": 0, "right": 0, "wrong": 0})
            s["n"] += 1
            if r.get("found"):
                ok = r["row"]["fields"]["FULLNAME"] == a["street"] and \
                    math.hypot(r["point"][0] - point[0], r["point"][1] - point[1]) < 1e-5
                s["right" if ok else "wrong"] += 1
                if not ok and args.show_wrong:
                    print(f"WRONG {form}: {text!r} -> {r['row']['fields']['FULLNAME']}", file=sys.stderr)
            elif args.show_missed:
                print(f"MISSED {form}: {text!r} -> {r.get('code')}", file=sys.stderr)
    evaluate_us_other_side(args, serve, stats)
    serve.close()
    return len(addresses), stats


def report(title, count, stats):
    print(f"\n{title} ({count} addresses)")
    print("| form | n | right street | wrong | exact form wrong on these | right where the exact form is |")
    print("|---|---:|---:|---:|---:|---:|")
    for form, s in stats.items():
        of_exact = f"{100.0 * s['ofExactRight'] / s['ofExact']:.1f} %" if s.get("ofExact") else ""
        exact_wrong = f"{100.0 * s['exactWrong'] / s['n']:.1f} %" if "exactWrong" in s else ""
        line = (f"| {form} | {s['n']} | {100.0 * s['right'] / s['n']:.1f} % | "
                f"{100.0 * s['wrong'] / s['n']:.1f} % | {exact_wrong} | {of_exact} |")
        if form == "missing place" and s.get("unique"):
            line += f" (unique street+number: {100.0 * s['uniqueRight'] / s['unique']:.1f} % of {s['unique']})"
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pbf", default=PBF)
    parser.add_argument("--geofind", default=os.path.join(ROOT, "build", "bin", "geofind"))
    parser.add_argument("--limit", type=int, default=0, help="addresses per data set (0: all)")
    parser.add_argument("--seed", type=int, default=16)
    parser.add_argument("--show-wrong", action="store_true")
    parser.add_argument("--show-missed", action="store_true")
    parser.add_argument("--show-lost", action="store_true",
                        help="each address a form missed or got wrong where the exact form was right")
    parser.add_argument("--show-reasons", action="store_true",
                        help="each address the exact form missed, with the reason")
    parser.add_argument("--only", choices=("de", "us"))
    parser.add_argument("--with-buildings", action="store_true",
                        help="also the addresses of building outlines (their centroids)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.only != "us":
        count, stats, reasons = evaluate_german(args, rng)
        report("Liechtenstein, OpenStreetMap address points", count, stats)
        print("\nWhy the exact form missed the right street")
        print("| reason | addresses |")
        print("|---|---:|")
        for reason, n in sorted(reasons.items(), key=lambda kv: -kv[1]):
            print(f"| {reason} | {n} |")
    if args.only != "de":
        count, stats = evaluate_us(args, rng)
        report("Meagher County, TIGER ranges", count, stats)


if __name__ == "__main__":
    main()
