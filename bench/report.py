#!/usr/bin/env python3
"""Turns bench_driver's samples into the benchmark table and the chart's data.

    report.py SAMPLES CHART_DATA EXE...

SAMPLES is the driver's output (round, position, sample, value per line;
round 0 is the warm-up and is left out). Prints the Markdown report and
writes one line per ratio to CHART_DATA for bench/chart.gp. The EXEs are the
shipped programs whose sizes are held against the size limit.

Every ratio is taken within a round, where the two programs ran side by side
under the same load: ratio_r = measured_r / floor_r. The table gives the
median of those ratios over the rounds and a 95% percentile bootstrap
interval: the rounds are drawn with replacement, BOOTSTRAP_RESAMPLES times,
and the median of each draw is taken.
"""

import os
import random
import statistics
import subprocess
import sys
from collections import defaultdict

BOOTSTRAP_RESAMPLES = 10000
CONFIDENCE = 0.95
# The size each shipped program must stay within, by its file name.
SIZE_LIMIT_KIB = {"vtnetcfg.exe": 64, "vtnetctl.exe": 128}
# The list of nine has eight adapters more than the list of one.
EXTRA_ADAPTERS = 8
# How the driver's comment on a measurement taken again begins.
WINE_RETRY_COMMENT = "wine retried: "

# vtnetctl within this of its floor, which does the same work, its record included.
CONSOLE_TARGET = 1.05

# id, the chart's label, what is measured, its sample, what it is held against, that sample, target ratio
RATIOS = [
    ("a", "dialog: loaded", "vtnetcfg.exe: start until the five fields are loaded", "vtnetcfg_load_ms",
     "minimal dialog, same template, reading five values", "floor_dialog_load_ms", 1.02),
    ("b", "dialog: OK, ended", "vtnetcfg.exe: start, load, OK, process ended", "vtnetcfg_apply_ms",
     "minimal dialog reading five values, writing and recording them on OK", "floor_dialog_apply_ms", 1.03),
    ("c", "set, all change", "vtnetctl set, five values that all change", "set_changing_ms",
     "open, five RegQueryValueExW, five RegSetValueExA, close, the record", "floor_apply_ms", CONSOLE_TARGET),
    # set, like apply, reads what it may have to put back and writes only
    # what differs; the floor that only writes is shown for reference.
    ("c", "set, all change, vs writes only", "vtnetctl set, five values that all change", "set_changing_ms",
     "open, five RegSetValueExA, close, the record", "floor_write_ms", None),
    ("d", "set, no change", "vtnetctl set, the same again (nothing to change)", "set_unchanged_ms",
     "open, five RegQueryValueExA, close", "floor_read_ms", CONSOLE_TARGET),
    ("e", "show", "vtnetctl show", "show_ms",
     "open, five RegQueryValueExA, close", "floor_read_ms", CONSOLE_TARGET),
    ("e", "show --json", "vtnetctl show --json", "show_json_ms",
     "open, five RegQueryValueExA, close", "floor_read_ms", CONSOLE_TARGET),
    ("f", "set vs five reg add", "vtnetctl set as in c (at least 3x faster)", "set_changing_ms",
     "five reg add ... /f, one after the other", "reg_add_ms", 1 / 3),
    ("g", "list, nine vs one", "vtnetctl list, nine adapters", "list_nine_ms",
     "vtnetctl list, one adapter", "list_one_ms", 1.50),
    ("h", "show --computer", "vtnetctl show --computer (this computer)", "show_computer_ms",
     "vtnetctl show", "show_ms", CONSOLE_TARGET),
    ("i", "memory: dialog loaded", "peak working set, vtnetcfg.exe loaded", "vtnetcfg_loaded_peak_kib",
     "minimal dialog loaded (floor of a)", "floor_dialog_loaded_peak_kib", 1.05),
    ("i", "memory: show at end", "peak working set, vtnetctl show at its end", "show_peak_kib",
     "read floor at its end (floor of e)", "floor_read_peak_kib", 1.05),
    ("j", "apply, nine change", "vtnetctl apply FILE, nine adapters whose five values all change",
     "apply_nine_ms", "nine times open, five RegQueryValueExW, five RegSetValueExA, close, the record",
     "floor_apply_nine_ms", CONSOLE_TARGET),
    # Apply must read what it may have to put back, so the floor that only
    # writes is shown for reference and holds it to nothing.
    ("j", "apply, nine change, vs writes only", "vtnetctl apply FILE, nine adapters whose five values all change",
     "apply_nine_ms", "nine times open, five RegSetValueExA, close, the record", "floor_write_nine_ms", None),
    # What the record itself costs: the write floor of nine with it and without it.
    ("j", "the record: write floor with it vs without",
     "nine times open, five RegSetValueExA, close, the record", "floor_write_nine_ms",
     "the same without the record", "floor_write_nine_unrecorded_ms", None),
    ("m", "dsc set --list vs apply", "vtnetctl dsc set --list, the document of j on standard input",
     "dsc_list_set_nine_ms", "vtnetctl apply FILE as in j", "apply_nine_ms", CONSOLE_TARGET),
    ("k", "test, nine unchanged", "vtnetctl test FILE, nine adapters already as described", "test_nine_ms",
     "nine times open, five RegQueryValueExA, close", "floor_read_nine_ms", CONSOLE_TARGET),
]


def read_samples(path):
    """{sample: {round: value}} of the measured rounds, and the driver's comments."""
    samples = defaultdict(dict)
    comments = []
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.strip()
            if line.startswith("#"):
                comments.append(line[1:].strip())
                continue
            if not line:
                continue
            round_text, _position, name, value = line.split("\t")
            if int(round_text) > 0:
                samples[name][int(round_text)] = float(value)
    return samples, comments


def bootstrap_median(values, rng):
    """The median of values and its percentile bootstrap interval."""
    n = len(values)
    medians = sorted(statistics.median(rng.choices(values, k=n)) for _ in range(BOOTSTRAP_RESAMPLES))
    tail = (1 - CONFIDENCE) / 2
    low = medians[int(tail * BOOTSTRAP_RESAMPLES)]
    high = medians[int((1 - tail) * BOOTSTRAP_RESAMPLES) - 1]
    return statistics.median(values), low, high


def verdict(low, high, target):
    if target is None:
        return "reference"
    if high <= target:
        return "met"
    if low > target:
        return "missed"
    return "not resolved"


def unit_of(sample):
    return "KiB" if sample.endswith("_kib") else "ms"


def paired(samples, first, second):
    rounds = sorted(samples[first].keys() & samples[second].keys())
    return [samples[first][r] for r in rounds], [samples[second][r] for r in rounds]


def ratio_rows(samples, rng, chart):
    print("| # | Measure | Median | Held against | Median | Ratio, median [95% CI] | Target | Result |")
    print("|---|---|---|---|---|---|---|---|")
    for ident, label, what, sample, against, floor, target in RATIOS:
        ours, theirs = paired(samples, sample, floor)
        ratio, low, high = bootstrap_median([o / t for o, t in zip(ours, theirs)], rng)
        result = verdict(low, high, target)
        unit = unit_of(sample)
        print(f"| {ident} | {what} | {statistics.median(ours):.1f} {unit} | {against} | "
              f"{statistics.median(theirs):.1f} {unit} | {ratio:.3f} [{low:.3f}, {high:.3f}] | "
              f"{'none' if target is None else f'<= {target:.3g}'} | {result} |")
        # gnuplot leaves out a target of NaN.
        fields = [f"{ident}: {label}", f"{ratio:.4f}", f"{low:.4f}", f"{high:.4f}",
                  "NaN" if target is None else f"{target:.4f}", result.replace(" ", "_")]
        chart.write("\t".join(fields) + "\n")


def adapter_cost_row(samples, rng):
    nine, one = paired(samples, "list_nine_ms", "list_one_ms")
    cost, low, high = bootstrap_median([(n - o) / EXTRA_ADAPTERS for n, o in zip(nine, one)], rng)
    print(f"\ng: list takes {cost:.2f} ms [{low:.2f}, {high:.2f}] longer for each adapter beyond the first "
          f"(median over the rounds of (nine - one) / {EXTRA_ADAPTERS}, with its 95% bootstrap interval).")


def size_rows(exes):
    print("\n| l | Shipped program | Size | Target | Result | Imports |")
    print("|---|---|---|---|---|---|")
    for exe in exes:
        objdump = "i686-w64-mingw32-objdump" if "/win32/" in exe else "x86_64-w64-mingw32-objdump"
        dump = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
        imports = sorted(line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                         if line.strip().startswith("DLL Name:"))
        size = os.path.getsize(exe)
        limit_kib = SIZE_LIMIT_KIB[os.path.basename(exe)]
        result = "met" if size <= limit_kib * 1024 else "missed"
        print(f"| l | {exe} | {size} bytes ({size / 1024:.1f} KiB) | <= {limit_kib} KiB | {result} "
              f"| {' '.join(imports)} |")


def retry_line(comments):
    """How many times Wine failed to start or end a program, by measurement, from the driver's comments."""
    counts = defaultdict(int)
    for comment in comments:
        if comment.startswith(WINE_RETRY_COMMENT):
            counts[comment[len(WINE_RETRY_COMMENT):].split(",", 1)[0]] += 1
    total = sum(counts.values())
    if total == 0:
        return "Wine started and ended every program at the first attempt."
    each = ", ".join(f"{name} {count}" for name, count in sorted(counts.items()))
    return (f"Wine failed to start or end a program {'once' if total == 1 else f'{total} times'}; each time "
            f"that measurement was taken again, its samples those of the attempt that succeeded ({each}).")


def main():
    samples_path, chart_path, *exes = sys.argv[1:]
    samples, comments = read_samples(samples_path)
    rounds = len(samples["vtnetcfg_load_ms"])
    rng = random.Random(1)
    for comment in comments:
        if not comment.startswith(WINE_RETRY_COMMENT):
            print(f"Driver: {comment}.")
    print(retry_line(comments) + "\n")
    print(f"{rounds} measured rounds after one warm-up round, every measurement once per round in an order "
          f"shuffled anew for each round. Ratio = measured / held against, taken within each round; "
          f"median over the rounds and 95% percentile bootstrap interval over the rounds "
          f"({BOOTSTRAP_RESAMPLES} resamples). Met: the interval's upper end is within the target; "
          f"missed: its lower end is beyond it; not resolved: it straddles the target; "
          f"reference: a floor shown beside another, with no target of its own.\n")
    with open(chart_path, "w", encoding="utf-8") as chart:
        ratio_rows(samples, rng, chart)
    adapter_cost_row(samples, rng)
    size_rows(exes)


if __name__ == "__main__":
    main()
