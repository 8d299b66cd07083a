#!/usr/bin/env python3
"""Reads a delimited export with Python's csv reader, as a spreadsheet import
would: every data row must have the header's fields (trailing empty fields
aside) and its last `numbers` fields must read as numbers.

usage: read_delimited.py DELIMITER NUMBERS [--no-header] FILE
"""
import csv
import sys


def main():
    delim, numbers, path = sys.argv[1], int(sys.argv[2]), sys.argv[-1]
    has_header = "--no-header" not in sys.argv
    with open(path, newline="", encoding="cp1252") as f:
        rows = [r for r in csv.reader(f, delimiter=delim)]
    while rows and rows[-1] == []:
        rows.pop()
    if not rows:
        sys.exit(f"{path}: no rows")

    def trimmed(r):
        while r and r[-1] == "":
            r = r[:-1]
        return r

    rows = [trimmed(r) for r in rows]
    width = len(rows[0])
    data = rows[1:] if has_header else rows
    if not data:
        sys.exit(f"{path}: no data rows")
    for i, r in enumerate(data, 1):
        if len(r) != width:
            sys.exit(f"{path}: row {i} has {len(r)} fields, expected {width}: {r}")
        for cell in r[-numbers:]:
            try:
                float(cell.replace(",", "."))
            except ValueError:
                sys.exit(f"{path}: row {i}: {cell!r} is not a number")
    print(f"{path}: {len(data)} rows of {width} fields read")


main()
