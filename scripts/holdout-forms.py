#!/usr/bin/python3
"""Held-out evaluation of the typed front end in the five ways people type.

Prepares the extract once with all its address points, holds out every
third point with street and number, prepares again from the rest (with the
extract's own boundaries as regions), and types each held-out point with
the tool's defaults against the new table and its regions:

  exact       "Street 4, Place" ("4 Street, Place" with --number-first)
  no-place    "Street 4"
  lower       "street 4 place": lower case, no comma
  typo        the exact form with one letter of the street replaced
  postcode    "Street 4, 9490 Place"

For each form: the share found within 50 m of the true point, and the share
found more than 250 m away (wrong answers).

  scripts/holdout-forms.py /work/shared/data/osm-extracts/heidelberg-altstadt.osm.pbf
"""
import argparse
import csv
import importlib.util
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("holdout_eval", os.path.join(HERE, "holdout-eval.py"))
holdout = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(holdout)

FORMS = ["exact", "no-place", "lower", "typo", "postcode"]


def typo(street, rng):
    """One letter of the longest word replaced by another letter."""
    words = street.split(" ")
    i = max(range(len(words)), key=lambda k: len(words[k]))
    word = words[i]
    letters = [k for k, c in enumerate(word) if c.isalpha()]
    if len(letters) < 4:
        return street
    k = rng.choice(letters[1:])
    old = word[k].lower()
    new = rng.choice([c for c in "aeiourstnlm" if c != old])
    if word[k].isupper():
        new = new.upper()
    words[i] = word[:k] + new + word[k + 1:]
    return " ".join(words)


def texts(p, number_first, rng):
    place = p["CITY"] or p["region"]
    core = f'{p["NUMBER"]} {p["STREET"]}' if number_first else f'{p["STREET"]} {p["NUMBER"]}'
    bad = typo(p["STREET"], rng)
    core_typo = f'{p["NUMBER"]} {bad}' if number_first else f'{bad} {p["NUMBER"]}'
    with_place = lambda c: f"{c}, {place}" if place else c
    postcode = f'{p["POSTCODE"]} {place}'.strip() if number_first is False else f'{place} {p["POSTCODE"]}'.strip()
    return {
        "exact": with_place(core),
        "no-place": core,
        "lower": f"{core} {place}".strip().lower(),
        "typo": with_place(core_typo),
        "postcode": f"{core}, {postcode}" if postcode else core,
    }


def geocode(geofind, table, rows, folder, form):
    queries = os.path.join(folder, form + "-in.csv")
    results = os.path.join(folder, form + "-out.csv")
    with open(queries, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["text"])
        for text, _ in rows:
            w.writerow([text])
    cmd = [geofind, "batch", "--table", table, "--regions", table] + holdout.LAYER + [
        "--input", queries, "--text-column", "text", "--output", results]
    subprocess.run(cmd, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    near = wrong = 0
    with open(results, newline="") as f:
        for (_, p), row in zip(rows, csv.DictReader(f)):
            if row["found"] not in ("true", "1", "True"):
                continue
            d = holdout.distance(float(row["x"]), float(row["y"]), p["x"], p["y"])
            near += d <= 50.0
            wrong += d > 250.0
    n = max(len(rows), 1)
    return near / n, wrong / n


def main():
    parser = argparse.ArgumentParser()
    holdout.add_extract_arguments(parser)
    parser.add_argument("--number-first", action="store_true", help="US style: 4 Main Street")
    parser.add_argument("--seed", type=int, default=17)
    args = parser.parse_args()
    with holdout.prepared_extract(args) as (folder, points, srs, _, crs):
        usable = [p for p in points if p["STREET"] and p["NUMBER"][:1].isdigit()]
        held = usable[::3]
        kept = [p for p in points if not any(p is h for h in held)]
        kept_csv = os.path.join(folder, "kept.csv")
        holdout.write_addresses(kept, srs, kept_csv)
        table = os.path.join(folder, "kept.gpkg")
        holdout.run([args.geofind, "prepare", "--quiet", "--streets", args.extract, "--addresses",
                     kept_csv, "--regions", args.extract, "--output", table] + crs)
        rng = random.Random(args.seed)
        typed = [(texts(p, args.number_first, rng), p) for p in held]
        print(f"{len(points)} address points, {len(usable)} with street and number, {len(held)} held out")
        print("| form | within 50 m | wrong (> 250 m) |")
        print("|---|---|---|")
        for form in FORMS:
            near, wrong = geocode(args.geofind, table, [(t[form], p) for t, p in typed], folder, form)
            print(f"| {form} | {near:.1%} | {wrong:.1%} |")


if __name__ == "__main__":
    sys.exit(main())
