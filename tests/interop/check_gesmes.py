#!/usr/bin/env python3
"""Checks the segment structure of a GESMES/TS interchange: check_gesmes.py FILE.

The file must start with the service string advice "UNA:+.? '" on a line of
its own; the rest is split into segments at every segment terminator "'"
that no release character "?" precedes, each followed by CR LF. Every
segment must carry a known tag; the interchange must open with UNB and UNH
and close with UNT and UNZ; UNT must give the number of segments from UNH to
UNT and UNH's message reference, and UNZ a message count of 1 or 2 and UNB's
interchange reference. A value with an unreleased service character breaks
one of these rules.
"""
import sys

TAGS = {"UNB", "UNH", "BGM", "NAD", "IDE", "CTA", "COM", "DSI", "STS", "DTM", "GIS", "ARR", "FNS", "REL",
        "FTX", "UNT", "UNZ"}


def split_unreleased(text, sep):
    """Splits at every `sep` that no release character precedes."""
    parts, cur, i = [], [], 0
    while i < len(text):
        c = text[i]
        if c == "?" and i + 1 < len(text):
            cur.append(text[i:i + 2])
            i += 2
            continue
        if c == sep:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
        i += 1
    parts.append("".join(cur))
    return parts


def fail(msg):
    print("check_gesmes: " + msg)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read().decode("latin-1")
    una = "UNA:+.? '\r\n"
    if not data.startswith(una):
        fail("no service string advice")
    pieces = split_unreleased(data[len(una):], "'")
    if pieces[-1] != "\r\n":
        fail("not a line end after the last segment terminator: %r" % pieces[-1])
    segments = []
    for k, p in enumerate(pieces[:-1]):
        if k > 0:
            if not p.startswith("\r\n"):
                fail("segment %d does not start on a new line: %r" % (k + 1, p))
            p = p[2:]
        segments.append(split_unreleased(p, "+"))
    for s in segments:
        if s[0] not in TAGS:
            fail("unknown segment tag %r" % s[0])
    tags = [s[0] for s in segments]
    if tags[:2] != ["UNB", "UNH"] or tags[-2:] != ["UNT", "UNZ"]:
        fail("interchange frame is %s ... %s" % (tags[:2], tags[-2:]))
    if tags.count("UNH") != 1 or tags.count("UNT") != 1:
        fail("more than one message")
    unb, unh, unt, unz = segments[0], segments[1], segments[-2], segments[-1]
    if len(unt) != 3 or unt[1] != str(len(segments) - 2) or unt[2] != unh[1]:
        fail("UNT %s does not match %d segments of message %s" % (unt, len(segments) - 2, unh[1]))
    if len(unz) != 3 or unz[1] not in ("1", "2") or len(unb) < 6 or unz[2] != unb[5]:
        fail("UNZ %s does not match UNB %s" % (unz, unb))
    print("%s: %d segments, %d in the message" % (path, len(segments), len(segments) - 2))


if __name__ == "__main__":
    main(sys.argv[1])
