#!/usr/bin/python3
"""Times geofind's Python geocoding against the batch tool, and Dask.

    PYTHONPATH=<build>/python /usr/bin/python3 geofind/python/bench/bench_geocode.py \
        --tool <build>/bin/geofind [--rows 100000] [--dask-rows 1000000]

Addresses are drawn (fixed seed) from the Liechtenstein street table: a
street of a numbered segment, a number of that segment's range and parity,
its municipality as region text; one in twenty misspelt, one in twenty a
street that does not exist. Every timing below runs the same rows with the
same settings:

Each timing is the best of --repeat runs (3), since the machine may be
shared:

- tool: `geofind batch` on all cores, CSV in and out, loading included;
- python geocode: `Locator.geocode` on all cores (the tables already loaded);
- python end to end: read the CSV with pandas, load, `geocode_frame`,
  write the CSV, as a script would;
- dask: `geofind.dask.geocode` on a LocalCluster of one single-threaded
  worker process per core, Locators already loaded on every worker.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pandas

import geofind

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]


def find_data(given):
    candidates = [Path(given)] if given else [
        ROOT / "data" / "liechtenstein",
        ROOT / "data" / "osm-liechtenstein-2024",
        ROOT.parent / "shared" / "data" / "osm-liechtenstein-2024",
    ]
    for folder in candidates:
        if (folder / "streets.gpkg").exists():
            return folder
    sys.exit("Liechtenstein data not found; give --data DIR")


def make_addresses(streets, rows, seed=7):
    rng = random.Random(seed)
    numbered = streets[(streets["RFROM"] > 0) & (streets["RTO"] > 0)]
    names, lows, highs, regions = (numbered["NAME"].tolist(),
                                   numbered[["RFROM", "RTO"]].min(axis=1).tolist(),
                                   numbered[["RFROM", "RTO"]].max(axis=1).tolist(),
                                   numbered["REGION"].tolist())
    texts, region_texts = [], []
    for _ in range(rows):
        i = rng.randrange(len(names))
        number = rng.randrange(lows[i], highs[i] + 1, 2) if highs[i] > lows[i] else lows[i]
        name = names[i]
        kind = rng.random()
        if kind < 0.05 and len(name) > 4:  # two letters swapped
            j = rng.randrange(1, len(name) - 2)
            name = name[:j] + name[j + 1] + name[j] + name[j + 2:]
        elif kind < 0.10:
            name = "Nirgendweg"
        texts.append(f"{name} {number}")
        region_texts.append(regions[i])
    return pandas.DataFrame({"address": texts, "municipality": region_texts})


def locator_args(data):
    return dict(
        table=str(data / "streets.gpkg"),
        regions=str(data / "regions.gpkg"),
        dictionary=str(ROOT / "data" / "dictionaries" / "de-streets.dict"),
        number_after_name=True,
        normalize=True,
    )


def tool_options(args):
    return ["--table", args["table"], "--regions", args["regions"],
            "--dictionary", args["dictionary"], "--number-after-name", "--normalize"]


def timed(function, repeat=1):
    """The best wall time of `repeat` runs (the machine may be shared) and
    the last run's result."""
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        result = function()
        best = min(best, time.perf_counter() - start)
    return best, result


def run_tool(tool, args, source, output):
    command = [tool, "batch", *tool_options(args), "--input", str(source),
               "--text-column", "address", "--region-text-column", "municipality",
               "--output", str(output)]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode not in (0, 1):
        sys.exit(f"geofind batch failed ({run.returncode}): {run.stderr.strip()}")
    return run.stderr.strip().splitlines()[-1:] if run.stderr else []


def bench_dask(args, frame, workers, repeat):
    import dask.dataframe as dd
    from distributed import Client, LocalCluster

    import geofind.dask

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      host="127.0.0.1", dashboard_address=None, silence_logs=40) as cluster, \
            Client(cluster) as client:
        client.run(geofind.dask.locator_for, args)  # load once on every worker
        ddf = dd.from_pandas(frame, npartitions=workers * 4).persist()
        client.wait_for_workers(workers)
        seconds, out = timed(
            lambda: geofind.dask.geocode(ddf, "address", "municipality", **args).compute(),
            repeat)
    return seconds, out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--dask-rows", type=int, default=1_000_000)
    parser.add_argument("--tool", help="the geofind executable (skip the tool when absent)")
    parser.add_argument("--data", help="folder of the Liechtenstein streets.gpkg, regions.gpkg")
    parser.add_argument("--workers", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--no-dask", action="store_true")
    parser.add_argument("--repeat", type=int, default=3, help="runs per timing; the best counts")
    options = parser.parse_args()

    data = find_data(options.data)
    args = locator_args(data)
    import geopandas
    streets = geopandas.read_file(data / "streets.gpkg", ignore_geometry=True)
    frame = make_addresses(streets, options.rows)
    cores = len(os.sched_getaffinity(0))
    print(f"{options.rows} addresses on {cores} cores, Liechtenstein ({len(streets)} segments)")

    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "addresses.csv"
        frame.to_csv(source, index=False)

        load_seconds, loc = timed(lambda: geofind.Locator(
            args["table"], **{k: v for k, v in args.items() if k != "table"}))
        loc.geocode(frame["address"][:1000], frame["municipality"][:1000])  # warm up
        geocode_seconds, out = timed(
            lambda: loc.geocode(frame["address"], frame["municipality"]), options.repeat)
        one_seconds, one = timed(
            lambda: loc.geocode(frame["address"], frame["municipality"], threads=1))
        found = int(out["found"].sum())
        assert one.equals(out), "one thread and all threads disagree"
        print(f"  python load              {load_seconds:8.3f} s")
        print(f"  python geocode, 1 thread {one_seconds:8.3f} s  "
              f"{options.rows / one_seconds:10.0f} rows/s")
        print(f"  python geocode, all      {geocode_seconds:8.3f} s  "
              f"{options.rows / geocode_seconds:10.0f} rows/s  ({found} found)")

        def end_to_end():
            df = pandas.read_csv(source, keep_default_na=False)
            locator = geofind.Locator(args["table"],
                                      **{k: v for k, v in args.items() if k != "table"})
            result = locator.geocode_frame(df, "address", "municipality")
            pandas.DataFrame(result.drop(columns=result.geometry.name)).to_csv(
                Path(folder) / "python.csv", index=False)

        e2e_seconds, _ = timed(end_to_end, options.repeat)
        print(f"  python end to end        {e2e_seconds:8.3f} s  "
              f"{options.rows / e2e_seconds:10.0f} rows/s")

        if options.tool:
            run_tool(options.tool, args, source, Path(folder) / "warm.csv")
            tool_seconds, summary = timed(
                lambda: run_tool(options.tool, args, source, Path(folder) / "tool.csv"),
                options.repeat)
            tool_out = pandas.read_csv(Path(folder) / "tool.csv", keep_default_na=False)
            agree = (tool_out["code"].to_numpy() == out["code"].to_numpy()).all()
            print(f"  geofind batch            {tool_seconds:8.3f} s  "
                  f"{options.rows / tool_seconds:10.0f} rows/s  {' '.join(summary)}")
            print(f"  codes agree with the tool: {agree}")
            print(f"  ratio python geocode / batch:     {geocode_seconds / tool_seconds:6.2f}")
            print(f"  ratio python end to end / batch:  {e2e_seconds / tool_seconds:6.2f}")

    if not options.no_dask:
        big = pandas.concat([frame] * max(1, options.dask_rows // options.rows),
                            ignore_index=True)
        dask_seconds, dask_out = bench_dask(args, big, options.workers, options.repeat)
        same = (dask_out["code"].to_numpy() ==
                pandas.concat([out["code"]] * (len(big) // len(frame))).to_numpy()).all()
        print(f"  dask, {options.workers} workers, {len(big)} rows "
              f"{dask_seconds:8.3f} s  {len(big) / dask_seconds:10.0f} rows/s  "
              f"(same codes: {same})")


if __name__ == "__main__":
    main()
