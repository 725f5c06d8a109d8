#!/usr/bin/env python3
"""Medians of the Google Benchmark runs bench/compare.sh wrote, before and after.

Reads DIR/{old,new}-BENCH-ROUND.json and prints, per benchmark, the median
wall and CPU time of each build, the ratio after / before, and the medians of
the counters (events a game, events per second).
"""
import json
import pathlib
import statistics
import sys

COUNTERS = ("events/game", "items_per_second", "offered", "won")


def load(directory):
    runs = {}  # (side, name) -> list of benchmark entries
    order = []
    for path in sorted(pathlib.Path(directory).glob("*.json")):
        side = path.name.split("-", 1)[0]
        for entry in json.loads(path.read_text())["benchmarks"]:
            if entry.get("run_type") != "iteration":
                continue
            name = entry["name"]
            if name not in order:
                order.append(name)
            runs.setdefault((side, name), []).append(entry)
    return runs, order


def median(entries, key):
    values = [e[key] for e in entries if key in e]
    return statistics.median(values) if values else None


def main():
    runs, order = load(sys.argv[1])
    print(f"{'benchmark':44} {'unit':>4} {'before':>10} {'after':>10} {'ratio':>6}"
          f" {'CPU before':>10} {'CPU after':>10} {'ratio':>6}")
    for name in order:
        old, new = runs.get(("old", name), []), runs.get(("new", name), [])
        if not old or not new:
            continue
        unit = old[0].get("time_unit", "ns")
        wo, wn = median(old, "real_time"), median(new, "real_time")
        co, cn = median(old, "cpu_time"), median(new, "cpu_time")
        print(f"{name:44} {unit:>4} {wo:10.4g} {wn:10.4g} {wn / wo:6.3f}"
              f" {co:10.4g} {cn:10.4g} {cn / co:6.3f}  ({len(old)}/{len(new)} runs)")
        for counter in COUNTERS:
            ko, kn = median(old, counter), median(new, counter)
            if ko is not None and kn is not None and ko:
                print(f"  {counter:42} {'':>4} {ko:10.4g} {kn:10.4g} {kn / ko:6.3f}")


if __name__ == "__main__":
    main()
