#!/usr/bin/env python3
"""Tabulates the first passes a user waits for, each in a fresh process.

Runs vintrova_first_bench once per measurement (one process each, the rows
taken in turn so that a busy moment of the machine spoils one run of each
row, not one row) and prints the median over the processes of the first
pass, beside the median of the passes after it in the same process.
Python's csv.reader over the same file, in a fresh process each time, and
the plain read and split in C++ stand beside the opening. The filter and the
sort are also timed after the opened cellar was listed in the Cellar grid, as
the program lists every cellar it opens. The start of the
program to the Cellar grid listing the cellar is timed from the moment the
process is started, with the processor time it used by then. In a started
program, listed and settled, the Sort menu's sort is timed to the first paint
of the grid in its new order, and the window's close to the window hidden and
to the end of the process.

Usage: bench_first.py <vintrova_first_bench> <vintrova_start_bench> <folder>"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = [1000, 4000]
RUNS = 7
ROWS = [
    ("open", "first open"),
    ("repairs", "first open, a quarter repaired"),
    ("filter", "first filter (find-next walk)"),
    ("sort", "first sort by 4 keys"),
    ("save", "first save after one change"),
    ("takeout", "first take-out"),
    ("floor", "plain read + split (floor)"),
    ("listed-filter", "first filter after the listing"),
    ("listed-sort", "first sort after the listing"),
]
PYTHON = """
import csv, sys, time
start = time.perf_counter()
with open(sys.argv[1], newline="", encoding="latin-1") as f:
    for row in csv.reader(f):
        pass
print("first %.3f" % ((time.perf_counter() - start) * 1000))
"""


def figures(command, env=None):
    """The "name value" lines a process prints, as a dict; None on failure."""
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    if done.returncode != 0:
        return None
    out = {}
    for line in done.stdout.splitlines():
        name, _, value = line.partition(" ")
        try:
            out[name] = float(value)
        except ValueError:
            pass
    return out


def home_environment(home):
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen",
               XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_CACHE_HOME=f"{home}/.cache", XDG_RUNTIME_DIR=f"{home}/runtime")
    os.makedirs(f"{home}/runtime", mode=0o700, exist_ok=True)
    return env


def main(first_bench, start_bench, folder):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if figures([first_bench, "make", folder] + [str(n) for n in SIZES], env) is None:
        sys.exit("the cellars could not be made")
    homes = {}
    for n in SIZES:
        homes[n] = tempfile.mkdtemp(prefix=f"vintrova-start-{n}-")
        if figures([start_bench, "prepare", f"{folder}/Guide {n}.clr"],
                   home_environment(homes[n])) is None:
            sys.exit("the start's home could not be prepared")

    runs = {}
    for _ in range(RUNS):
        for n in SIZES:
            for work, _ in ROWS:
                got = figures([first_bench, work, folder, str(n)], env)
                if got:
                    runs.setdefault((work, n), []).append(got)
            got = figures([sys.executable, "-c", PYTHON, f"{folder}/Guide {n}.clr"])
            if got:
                runs.setdefault(("python", n), []).append(got)
            start_env = home_environment(homes[n])
            start_env["VINTROVA_BENCH_SPAWN_NS"] = str(time.time_ns())
            got = figures([start_bench, "run"], start_env)
            if got:
                runs.setdefault(("start", n), []).append(got)
            got = figures([start_bench, "sort"], home_environment(homes[n]))
            if got:
                runs.setdefault(("shown-sort", n), []).append(got)
            got = figures([start_bench, "close"], home_environment(homes[n]))
            ended = time.time() * 1000
            if got and "close_at" in got:
                got["ended"] = ended - got["close_at"]
                runs.setdefault(("close", n), []).append(got)

    def med(work, n, name):
        values = [r[name] for r in runs.get((work, n), []) if name in r]
        return statistics.median(values) if values else None

    def growth(work, name):
        a, b = med(work, SIZES[0], name), med(work, SIZES[-1], name)
        return b / a if a and b else 0.0

    print(f"Load average: {' '.join(open('/proc/loadavg').read().split()[:3])}")
    print(f"{'first passes, fresh process (ms)':34}" +
          "".join(f"{f'{n} first':>14}{'repeat':>9}" for n in SIZES) + f"{'growth':>9}")
    python = {n: med("python", n, "first") for n in SIZES}
    print(f"{'Python csv.reader':34}" +
          "".join(f"{python[n] or 0:14.2f}{'':>9}" for n in SIZES) +
          f"{growth('python', 'first'):9.2f}")
    for work, caption in ROWS:
        cells = ""
        for n in SIZES:
            first, repeat = med(work, n, "first"), med(work, n, "repeat")
            cells += f"{first:14.2f}" if first is not None else f"{'-':>14}"
            cells += f"{repeat:9.2f}" if repeat is not None else f"{'-':>9}"
        print(f"{caption:34}{cells}{growth(work, 'first'):9.2f}")
    cells = ""
    for n in SIZES:
        listed, cpu = med("start", n, "listed"), med("start", n, "cpu")
        cells += f"{listed or 0:14.2f}{cpu or 0:9.2f}"
    print(f"{'start to a listed Cellar grid':34}{cells}{growth('start', 'listed'):9.2f}")
    for work, name, caption in [("shown-sort", "sorted", "Sort menu to the sorted grid shown"),
                                ("close", "gone", "close to the window gone"),
                                ("close", "ended", "close to the process ended")]:
        cells = "".join(f"{med(work, n, name) or 0:14.2f}{'':>9}" for n in SIZES)
        print(f"{caption:34}{cells}{growth(work, name):9.2f}")
    print(f"(median of {RUNS} processes; repeat: the passes after the first in the same"
          " process;\n for the start, the processor time used by then; growth t(4N)/t(N) of the"
          " first pass;\n sort and close in a started program, listed and settled)")
    for n in SIZES:
        ratio = [med(w, n, "first") / python[n] for w in ("open", "repairs") if python[n]]
        if len(ratio) == 2:
            print(f"{n} wines: first open {ratio[0]:.2f}x, first open with repairs"
                  f" {ratio[1]:.2f}x Python's csv.reader")
    for home in homes.values():
        shutil.rmtree(home, ignore_errors=True)
    peak = med("open", SIZES[-1], "peak_MB")
    if peak:
        print(f"peak memory of a fresh process that opened {SIZES[-1]} wines: {peak:.1f} MB")
    base = med("open", SIZES[-1], "base_MB")
    if base:
        print(f"  of which before the opening (the started program): {base:.1f} MB")
    listed = med("listed-filter", SIZES[-1], "peak_MB")
    if listed:
        print(f"peak memory once those wines are listed in the Cellar grid: {listed:.1f} MB")


if __name__ == "__main__":
    main(*sys.argv[1:4])
