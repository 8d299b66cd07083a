#!/usr/bin/env python3
"""Reads the first table of an HTML document (a browser's DOM dump) into its
grid of cells, spreading every cell over the rows and columns it spans, and
checks the grid against expectations.

usage: read_html_table.py --widths W1,W2,... [--cell R,C=TEXT]... FILE

  --widths  the number of grid columns each row occupies, row by row (the
            number of rows is the number of widths)
  --cell    the text of the cell covering row R, column C (from 0); a line
            break counts as a blank, runs of blanks as one
"""
import sys
from html.parser import HTMLParser


class TableReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []  # per row: list of (text, colspan, rowspan)
        self.depth = 0  # nesting of tables; only the first is read
        self.done = False
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if self.done:
            return
        if tag == "table":
            self.depth += 1
        elif self.depth == 1 and tag == "tr":
            self.rows.append([])
        elif self.depth == 1 and tag in ("td", "th"):
            a = dict(attrs)
            self.cell = [[], int(a.get("colspan") or 1), int(a.get("rowspan") or 1)]
        elif self.cell is not None and tag == "br":
            self.cell[0].append(" ")

    def handle_endtag(self, tag):
        if self.done:
            return
        if tag in ("td", "th") and self.cell is not None:
            text = " ".join("".join(self.cell[0]).split())
            self.rows[-1].append((text, self.cell[1], self.cell[2]))
            self.cell = None
        elif tag == "table":
            self.depth -= 1
            self.done = self.depth == 0

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0].append(data)


def grid_of(rows):
    """Cells placed in a grid: grid[r][c] is the text of the cell covering it."""
    grid = [dict() for _ in rows]
    for r, cells in enumerate(rows):
        c = 0
        for text, colspan, rowspan in cells:
            while c in grid[r]:
                c += 1
            for dr in range(max(rowspan, 1)):
                if r + dr >= len(grid):
                    break
                for dc in range(max(colspan, 1)):
                    grid[r + dr][c + dc] = text
            c += max(colspan, 1)
    return grid


def main():
    args, path = sys.argv[1:-1], sys.argv[-1]
    widths, cells = None, []
    i = 0
    while i < len(args):
        if args[i] == "--widths":
            widths = [int(w) for w in args[i + 1].split(",")]
        elif args[i] == "--cell":
            pos, text = args[i + 1].split("=", 1)
            r, c = (int(x) for x in pos.split(","))
            cells.append((r, c, text))
        else:
            sys.exit(f"unknown argument {args[i]}")
        i += 2
    reader = TableReader()
    with open(path, encoding="utf-8") as f:
        reader.feed(f.read())
    grid = grid_of(reader.rows)
    got = [len(row) for row in grid]
    errors = []
    if widths is not None and got != widths:
        errors.append(f"row widths {got}, expected {widths}")
    for r, c, text in cells:
        have = grid[r].get(c) if r < len(grid) else None
        if have != text:
            errors.append(f"cell {r},{c}: {have!r}, expected {text!r}")
    if errors:
        sys.exit(f"{path}:\n  " + "\n  ".join(errors))
    print(f"{path}: {len(grid)} rows read, widths {got}")


main()
