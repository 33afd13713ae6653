#!/usr/bin/env python3
"""bench/report.py counts the measurements that bench_driver took again because Wine failed to
start or end a program, from the driver's comment lines, and says so by measurement."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import report  # noqa: E402

SAMPLES = """# order shuffled with seed 7
0\t0\tshow_ms\t50.000
{retries}1\t0\tshow_ms\t46.000
1\t1\tfloor_read_ms\t45.000
"""
CASES = [
    ("", "Wine started and ended every program at the first attempt."),
    ("# wine retried: show_ms, round 1: this program did not end: vtnetctl show -1\n",
     "Wine failed to start or end a program once; each time that measurement was taken again, its "
     "samples those of the attempt that succeeded (show_ms 1)."),
    ("# wine retried: show_ms, round 0: Wine could not start vtnetctl show -1\n"
     "# wine retried: floor_read_ms, round 1: this program did not end: minimal_read.exe\n"
     "# wine retried: show_ms, round 1: this program did not end: vtnetctl show -1\n",
     "Wine failed to start or end a program 3 times; each time that measurement was taken again, its "
     "samples those of the attempt that succeeded (floor_read_ms 1, show_ms 2)."),
]

failures = 0
for retries, expected in CASES:
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
        f.write(SAMPLES.format(retries=retries))
    samples, comments = report.read_samples(f.name)
    os.unlink(f.name)
    line = report.retry_line(comments)
    if line != expected or samples != {"show_ms": {1: 46.0}, "floor_read_ms": {1: 45.0}}:
        print(f"FAIL: {retries!r}\n  got      {line}\n  expected {expected}\n  samples {dict(samples)}")
        failures += 1
sys.exit(1 if failures else 0)
