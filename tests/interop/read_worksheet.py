#!/usr/bin/env python3
"""Reads a worksheet file with two real readers, xlrd and gnumeric's
ssconvert, and compares the cells they read with the sheet written out by
hand in SHEET: one line per row, cells separated by TABs, a number cell
written "=" and its value, any other cell a text (an empty text is an empty
cell; trailing empty cells and rows are left out).

Every cell xlrd reads must equal the sheet's, and so must every cell
ssconvert reads: each number at its place with its value and each text at its
place with its characters, none missing and none added.

usage: read_worksheet.py SHEET FILE
"""
import gzip
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import xlrd


def expected_cells(path):
    cells = {}
    with open(path, encoding="cp1252", newline="") as f:
        for r, line in enumerate(f.read().split("\n")):
            for c, cell in enumerate(line.split("\t")):
                if cell.startswith("="):
                    cells[(r, c)] = float(cell[1:])
                elif cell:
                    cells[(r, c)] = cell
    return cells


def xlrd_cells(path):
    with open(os.devnull, "w") as quiet:
        book = xlrd.open_workbook(path, encoding_override="cp1252", logfile=quiet)
    sheet = book.sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                cells[(r, c)] = cell.value
            elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value != "":
                cells[(r, c)] = cell.value
            elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_TEXT, xlrd.XL_CELL_BLANK):
                sys.exit(f"{path}: xlrd reads cell {r},{c} as type {cell.ctype}")
    return cells


def ssconvert_cells(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sheet.gnumeric")
        run = subprocess.run(["ssconvert", "-T", "Gnumeric_XmlIO:sax", path, out], capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(out):
            sys.exit(f"{path}: ssconvert cannot read it: {run.stderr}")
        with gzip.open(out) as f:
            root = ET.parse(f).getroot()
    cells = {}
    for cell in root.iter():
        if not cell.tag.endswith("}Cell"):
            continue
        key = (int(cell.get("Row")), int(cell.get("Col")))
        kind = cell.get("ValueType")
        text = cell.text or ""
        if kind == "40":
            cells[key] = float(text)
        elif kind == "60" and text != "":
            cells[key] = text
    return cells


def main():
    sheet, path = sys.argv[1], sys.argv[2]
    want = expected_cells(sheet)
    got = xlrd_cells(path)
    if got != want:
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                print(f"cell {key}: expected {want.get(key)!r}, xlrd reads {got.get(key)!r}")
        sys.exit(f"{path}: xlrd reads other cells than {sheet}")
    gnumeric = ssconvert_cells(path)
    if gnumeric != want:
        for key in sorted(set(want) | set(gnumeric)):
            if want.get(key) != gnumeric.get(key):
                print(f"cell {key}: expected {want.get(key)!r}, ssconvert reads {gnumeric.get(key)!r}")
        sys.exit(f"{path}: ssconvert reads other cells than {sheet}")
    texts = sum(1 for v in want.values() if isinstance(v, str))
    print(f"{path}: xlrd and ssconvert read all {len(want)} cells, {texts} of them texts")


main()
