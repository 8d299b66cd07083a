#!/usr/bin/env python3
"""Checks a map page: check_map_page.py FILE.

The page's own script (every script element without a src attribute) is
taken out and compiled by node (`node --check`), which reports any syntax
error in it. Then headless Chromium loads the page with every host name
unresolvable (the map script from outside cannot load here, so calls into
it fail at run time) and dumps its document: the console must report no
syntax error, and the document must hold the map element and the title.
"""
import html.parser
import os
import subprocess
import sys
import tempfile


class Scripts(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.inline, self.current, self.h2 = [], None, None
        self.in_h2 = False

    def handle_starttag(self, tag, attrs):
        if tag == "script" and "src" not in dict(attrs):
            self.current = []
        if tag == "h2":
            self.in_h2, self.h2 = True, ""

    def handle_endtag(self, tag):
        if tag == "script" and self.current is not None:
            self.inline.append("".join(self.current))
            self.current = None
        if tag == "h2":
            self.in_h2 = False

    def handle_data(self, data):
        if self.current is not None:
            self.current.append(data)
        if self.in_h2:
            self.h2 += data

    def handle_entityref(self, name):
        if self.in_h2:
            self.h2 += "&" + name + ";"


def fail(msg):
    print("check_map_page: " + msg)
    sys.exit(1)


def main(path):
    page = open(path, "rb").read().decode("latin-1")
    parser = Scripts()
    parser.feed(page)
    if not parser.inline:
        fail("no inline script")
    with tempfile.TemporaryDirectory() as tmp:
        js = os.path.join(tmp, "page.js")
        with open(js, "w", encoding="latin-1") as f:
            f.write("\n".join(parser.inline))
        r = subprocess.run(["node", "--check", js], capture_output=True, text=True)
        if r.returncode != 0:
            fail("node finds the page's script invalid:\n" + r.stderr)
        r = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                            "--host-resolver-rules=MAP * ~NOTFOUND", "--enable-logging=stderr", "--v=0",
                            "--user-data-dir=" + os.path.join(tmp, "profile"), "--dump-dom",
                            "file://" + os.path.abspath(path)],
                           capture_output=True, text=True, timeout=120)
        console = [l for l in r.stderr.splitlines() if "CONSOLE" in l]
        if any("SyntaxError" in l for l in console):
            fail("the browser reports a syntax error:\n" + "\n".join(console))
        if '<div id="map"' not in r.stdout:
            fail("the loaded page has no map element:\n" + r.stdout[:2000])
        if parser.h2 is None or ("<h2>" + parser.h2 + "</h2>") not in r.stdout:
            fail("the loaded page lost its title %r" % parser.h2)
    print("%s: %d inline script(s) compile, page loads (%d console messages)" % (path, len(parser.inline), len(console)))


if __name__ == "__main__":
    main(sys.argv[1])
