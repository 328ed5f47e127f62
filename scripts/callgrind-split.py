#!/usr/bin/env python3
"""Splits the instructions of a callgrind profile by the library that defines
each function: the component (libfind_core.a), the in-memory host
(libmemhost.a), the platform (libVnPlatform.so), the GIS host, the session
and the benchmark's own code.

    scripts/callgrind-split.py PROFILE [FINDS] [--top N] [--build DIR]

FINDS divides the totals (the finds the profiled run made, e.g. those of
find-profile's RunFinds under --toggle-collect='RunFinds*'). Functions no
library defines alone (libc, libstdc++, templates instantiated in several
libraries) are charged to their callers in proportion to what each call
cost, so that a memcpy a value makes counts as the platform's. --top N
lists the N costliest functions with the class they were charged to.
"""
import argparse
import collections
import os
import re
import subprocess
import sys


def read_profile(path):
    """Self cost per function, inclusive cost per call edge."""
    names = {"fl": {}, "fn": {}, "ob": {}}

    def name(kind, text):
        match = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not match:
            return text
        number, given = match.group(1), match.group(2)
        if given is not None:
            names[kind][number] = given
        return names[kind].get(number, number)

    own = collections.Counter()
    edges = collections.Counter()
    function = callee = None
    in_call = False
    with open(path) as profile:
        for line in profile:
            line = line.rstrip("\n")
            if not line:
                continue
            key, _, value = line.partition("=")
            if key in ("fl", "fi", "fe", "cfl", "cfi", "cfe"):
                name("fl", value)
            elif key in ("ob", "cob"):
                name("ob", value)
            elif key == "fn":
                function = name("fn", value)
            elif key == "cfn":
                callee = name("fn", value)
            elif key == "calls":
                in_call = True
            elif line[0].isdigit() or line[0] in "+-*":
                parts = line.split()
                if len(parts) < 2:
                    continue
                cost = int(parts[1])
                if in_call:
                    edges[(function, callee)] += cost
                    in_call = False
                else:
                    own[function] += cost
    return own, edges


def owners(build):
    """Library class of every function one library alone defines."""
    libraries = {
        "component": "lib/libfind_core.a",
        "memhost": "lib/libmemhost.a",
        "platform": "bin/libVnPlatform.so",
        "gis": "lib/libgishost.a",
        "session": "lib/libsession.a",
        "bench": "lib/libbench_city.a",
    }
    found = {}
    for kind, relative in libraries.items():
        path = os.path.join(build, relative)
        if not os.path.exists(path):
            continue
        listing = subprocess.run(["nm", "-C", "--defined-only", path], capture_output=True,
                                 text=True).stdout
        for line in listing.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3 or parts[1] not in "TtWw":
                continue
            found.setdefault(parts[2], set()).add("weak" if parts[1] in "Ww" else kind)
    return {f: next(iter(k)) for f, k in found.items() if len(k) == 1 and "weak" not in k}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("profile")
    parser.add_argument("finds", nargs="?", type=float, default=1.0)
    parser.add_argument("--top", type=int, default=0)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    options = parser.parse_args()

    own, edges = read_profile(options.profile)
    owner = owners(options.build)
    callers = collections.defaultdict(list)
    for (caller, callee), cost in edges.items():
        callers[callee].append((caller, cost))

    shares = {}

    def share_of(function, depth=0):
        if function in owner:
            return {owner[function]: 1.0}
        if function in shares:
            return shares[function]
        shares[function] = {"other": 1.0}  # a cycle ends here
        total = sum(cost for caller, cost in callers[function] if caller != function)
        if total == 0 or depth > 40:
            return shares[function]
        mixed = collections.Counter()
        for caller, cost in callers[function]:
            if caller == function:
                continue
            for kind, part in share_of(caller, depth + 1).items():
                mixed[kind] += part * cost / total
        shares[function] = dict(mixed)
        return shares[function]

    totals = collections.Counter()
    rows = collections.Counter()
    for function, cost in own.items():
        for kind, part in share_of(function).items():
            totals[kind] += cost * part
            rows[(kind, function)] += cost * part
    whole = sum(totals.values()) or 1.0
    for kind, cost in sorted(totals.items(), key=lambda item: -item[1]):
        print("%-10s %12.0f  %5.1f%%  per find %9.0f" % (kind, cost, 100 * cost / whole,
                                                        cost / options.finds))
    print("%-10s %12.0f          per find %9.0f" % ("total", whole, whole / options.finds))
    for (kind, function), cost in sorted(rows.items(), key=lambda item: -item[1])[:options.top]:
        print("%9.0f  %-10s %s" % (cost / options.finds, kind, function[:150]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
