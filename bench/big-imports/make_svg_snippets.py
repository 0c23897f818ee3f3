#!/usr/bin/env python3
"""Writes own snippet files that each hold one big SVG picture (a few MB of
shapes drawn on a page of 5,600 x 5,600 pixels, just within the image
readers' limit), for measuring the memory of an import by hand: hand them all
to a running instance (`zorvan-scrivel FILE...`). Usage:
    make_svg_snippets.py OUTPUT_FOLDER [COUNT] [image|formatted]
An image snippet holds the picture alone; a formatted snippet holds it in a
line of text."""

import pathlib
import plistlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from make_big_imports import rtfd  # noqa: E402

SIDE = 5600


def svg(seed, megabytes=3):
    shapes = random.Random(seed)
    parts = [b'<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (SIDE, SIDE)]
    size = 0
    while size < megabytes * 1024 * 1024:
        x, y = shapes.randrange(SIDE), shapes.randrange(SIDE)
        part = b'<path d="M%d %d l%d %d l%d %d z" fill="#%06x" opacity="0.5"/>' % (
            x, y, shapes.randrange(-300, 300), shapes.randrange(-300, 300),
            shapes.randrange(-300, 300), shapes.randrange(-300, 300), shapes.randrange(1 << 24))
        parts.append(part)
        size += len(part)
    parts.append(b"</svg>")
    return b"\n".join(parts)


def snippet(index, kind):
    picture = svg(index)
    before = b"Picture %d: " % index if kind == "formatted" else b""
    rtf = b"{\\rtf1\\ansi " + before + b"{{\\NeXTGraphic picture.svg \\width4000 \\height4000}\xac}}"
    record = {
        "title": "SVG %d" % index,
        "abbreviation": "zsvg%d" % index,
        "text": rtfd([(b"TXT.rtf", rtf), (b"picture.svg", picture)]),
        "formatted": 2 if kind == "image" else 1,
    }
    return plistlib.dumps(record, fmt=plistlib.FMT_XML)


if __name__ == "__main__":
    folder = pathlib.Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 80
    kind = sys.argv[3] if len(sys.argv) > 3 else "image"
    folder.mkdir(parents=True, exist_ok=True)
    for index in range(count):
        (folder / ("svg-%s-%02d.zorvanscrivel" % (kind, index))).write_bytes(snippet(index, kind))
    print(count, kind, "files in", folder)
