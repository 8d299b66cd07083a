#!/usr/bin/env python3
"""Converts a WKS or WK1 sheet to CSV with ssconvert and compares its cells
with the table it was written from.

usage: read_wks.py EXPECTED_CSV FILE

EXPECTED_CSV holds the sheet's rows; empty cells and rows at the ends of
rows and of the sheet are not compared. A cell whose expected text reads as a
number must read as that number (within 1e-9); any other cell must read as
that text.
"""
import csv
import os
import subprocess
import sys
import tempfile


def trimmed(rows):
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def main():
    expected_path, path = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sheet.csv")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out],
                       check=True, capture_output=True)
        with open(out, newline="", encoding="utf-8") as f:
            got = trimmed(csv.reader(f))
    with open(expected_path, newline="", encoding="utf-8") as f:
        want = trimmed(csv.reader(f))
    failures = []
    if len(got) != len(want):
        failures.append(f"{len(got)} rows, expected {len(want)}")
    for i, (g, w) in enumerate(zip(got, want)):
        if len(g) != len(w):
            failures.append(f"row {i}: {g}, expected {w}")
            continue
        for j, (gc, wc) in enumerate(zip(g, w)):
            wn = number(wc)
            if wn is not None:
                gn = number(gc)
                ok = gn is not None and abs(gn - wn) <= 1e-9 * max(1.0, abs(wn))
            else:
                ok = gc == wc
            if not ok:
                failures.append(f"row {i} column {j}: {gc!r}, expected {wc!r}")
    if failures:
        sys.exit(f"{path}:\n  " + "\n  ".join(failures))
    print(f"{path}: {len(got)} rows read by ssconvert as expected")


if __name__ == "__main__":
    main()
