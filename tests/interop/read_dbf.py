#!/usr/bin/env python3
"""Reads a DBF file with a real reader and compares its records with the
table they were written from.

usage: read_dbf.py dbfread|ogrinfo EXPECTED_CSV FILE

EXPECTED_CSV (UTF-8) holds the field names on its first line and one line per
record. A field whose expected text reads as a number must read as that number
(within 1e-9); any other field must read as that text (trailing blanks aside).
Texts in the file are in code page 850.
"""
import csv
import subprocess
import sys


def read_with_dbfread(path):
    import dbfread  # python3-dbfread

    table = dbfread.DBF(path, encoding="cp850", char_decode_errors="strict")
    names = list(table.field_names)
    return names, [[rec[n] for n in names] for rec in table]


def read_with_ogrinfo(path):
    out = subprocess.run(["ogrinfo", "-al", "-q", "-oo", "ENCODING=CP850", path],
                         check=True, capture_output=True, text=True, encoding="utf-8").stdout
    names, records, current = [], [], None
    for line in out.splitlines():
        if line.startswith("OGRFeature("):
            current = []
            records.append(current)
        elif current is not None and line.startswith("  ") and " = " in line:
            head, value = line.strip().split(" = ", 1)
            name = head.split(" (", 1)[0]
            if len(records) == 1:
                names.append(name)
            current.append(value)
    return names, records


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def main():
    reader, expected_path, path = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(expected_path, newline="", encoding="utf-8") as f:
        expected = list(csv.reader(f))
    names, records = (read_with_dbfread if reader == "dbfread" else read_with_ogrinfo)(path)
    failures = []
    if names != expected[0]:
        failures.append(f"fields {names}, expected {expected[0]}")
    if len(records) != len(expected) - 1:
        failures.append(f"{len(records)} records, expected {len(expected) - 1}")
    for i, (got, want) in enumerate(zip(records, expected[1:]), 1):
        if len(got) != len(want):
            failures.append(f"record {i}: {len(got)} fields, expected {len(want)}")
            continue
        for name, g, w in zip(expected[0], got, want):
            wn = number(w)
            if wn is not None:
                gn = number(g)
                ok = gn is not None and abs(gn - wn) <= 1e-9 * max(1.0, abs(wn))
            else:
                ok = str(g).rstrip() == w
            if not ok:
                failures.append(f"record {i} field {name}: {g!r}, expected {w!r}")
    if failures:
        sys.exit(f"{path} ({reader}):\n  " + "\n  ".join(failures))
    print(f"{path}: {len(records)} records read by {reader} as expected")


if __name__ == "__main__":
    main()
