#!/usr/bin/env python3
"""Tabulates the open cellar's benchmark rows against Python's csv.reader.

Reads the JSON of the Table benchmarks (each row the best of its
repetitions), times csv.reader over the very files they used (best of several
runs, likewise) and prints every row per size with its ratio
to Python and the growth t(4N)/t(N), then the memory of the opening."""
import csv
import json
import sys
import time

ROWS = [
    ("TableOpen", "open a saved cellar"),
    ("TableFirstOpenWithRepairs", "first open, a quarter repaired"),
    # A cellar of more than 4,000 wines opens read-only: it is never saved,
    # and keeps its order (its "sort" returns at once), so only the sizes
    # that save and sort are shown.
    ("TableSaveAfterOneChange", "save after one change", 4000),
    ("TableSortByFourKeys", "sort by 4 keys", 4000),
    ("TableFilter", "filter (find-next walk)"),
    ("TableImportSaveReopen", "import with save and reopen"),
    ("TablePlainReadSplit", "plain read + split (floor)"),
]
SIZES = [1000, 4000, 16000]


def python_ms(path, runs=7):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        with open(path, newline="", encoding="latin-1") as f:
            for row in csv.reader(f):
                pass
        took = (time.perf_counter() - start) * 1000
        best = took if best is None else min(best, took)
    return best


def main(result_file, memory_file, folder):
    times = {}
    for b in json.load(open(result_file))["benchmarks"]:
        name, _, size = b["name"].partition("/")
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        if size.isdigit():
            key = (name, int(size))
            times[key] = min(times.get(key, b["real_time"]), b["real_time"])
    python = {n: python_ms(f"{folder}/Bench {n}.clr") for n in SIZES}
    print(f"{'work':34}" + "".join(f"{n:>16}" for n in SIZES) + f"{'growth':>10}")
    print(f"{'Python csv.reader (ms)':34}" + "".join(f"{python[n]:16.2f}" for n in SIZES))
    for name, caption, *largest in ROWS:
        runs = [n for n in SIZES if (name, n) in times and n <= min(largest, default=n)]
        cells = ""
        for n in SIZES:
            t = times[(name, n)] if n in runs else None
            cells += f"{'-':>16}" if t is None else f"{t:9.2f} {t / python[n]:5.2f}x"
        known = [times[(name, n)] for n in runs]
        growth = max(
            (b / a for a, b in zip(known, known[1:])), default=0.0)
        print(f"{caption:34}{cells}{growth:10.2f}")
    print("(ms and ratio to Python; growth is the largest t(4N)/t(N))")
    for b in json.load(open(memory_file))["benchmarks"]:
        if b["name"].startswith("TableOpenMemory"):
            print(f"peak memory, 4,000 wines: process {b['process_peak_MB']:.1f} MB,"
                  f" the opening itself {b['open_peak_MB']:.1f} MB")


if __name__ == "__main__":
    main(*sys.argv[1:4])
