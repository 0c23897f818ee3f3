#!/usr/bin/env python3
"""Writes the big import files that once froze the application, for measuring
an import by hand: `zorvan-scrivel FILE` on a fresh profile under
/usr/bin/time -v. They are too big to keep in the repository. Usage:
    make_big_imports.py OUTPUT_FOLDER [NAME...]"""

import io
import pathlib
import plistlib
import struct
import sys
import zlib


def png(width, height):
    """A one-colour greyscale PNG of the given size: small on disk, big in memory."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\0" + b"\x80" * width
    raw = zlib.compress(row * height, 9)
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def rtfd(files):
    """An RTFD archive of (name, bytes) files, as the application writes one."""
    out = bytearray(b"rtfd")
    out += struct.pack("<III", 0, 3, len(files))
    for name, _ in files:
        out += struct.pack("<I", len(name)) + name
    for _, contents in files:
        out += struct.pack("<I", 8 + len(contents))
    for _, contents in files:
        out += struct.pack("<II", 1, len(contents)) + contents
    return bytes(out)


def snippet(text, binary=True):
    record = {"title": "Big", "abbreviation": "zbig", "text": text, "formatted": 1}
    return plistlib.dumps(record, fmt=plistlib.FMT_BINARY if binary else plistlib.FMT_XML)


def plain_23mb():
    line = b"The quick brown fox jumps over the lazy dog, again and again. " * 30 + b"\n"
    return snippet((line * (23_000_000 // len(line) + 1))[:23_000_000], binary=False)


def bold_switches():
    return snippet(b"{\\rtf1\\ansi " + b"\\b ab\\b0 cd" * 2_500_000 + b"}")


def paragraphs():
    return snippet(b"".join(b"line %07d\n" % i for i in range(1_500_000))[: 12 * 1024 * 1024])


def pictures_300():
    picture = png(5000, 5000)
    rtf = b"{\\rtf1\\ansi " + b"".join(b"{{\\NeXTGraphic p%d.png \\width2000 \\height2000}\xac}" % i
                                       for i in range(300)) + b"}"
    return snippet(rtfd([(b"TXT.rtf", rtf)] + [(b"p%d.png" % i, picture) for i in range(300)]))


def archive_entries():
    rtf = b"{\\rtf1\\ansi many entries}"
    return snippet(rtfd([(b"TXT.rtf", rtf)] + [(b"e%d" % i, b"") for i in range(1_000_000)]))


def picture_300_times():
    picture = png(5000, 5000)
    rtf = b"{\\rtf1\\ansi " + b"{{\\NeXTGraphic p.png \\width2000 \\height2000}\xac}" * 300 + b"}"
    return snippet(rtfd([(b"TXT.rtf", rtf), (b"p.png", picture)]))


def csv_rows():
    row = b"abbr%06d," + b"x" * 589 + b"\n"
    return b"abbreviation,text\n" + b"".join(row % i for i in range(100_000))


def csv_field():
    return b"abbreviation,text\nzbig,\"" + b"y" * (4 * 1024 * 1024 - 8) + b"\"\n"


FILES = {
    "plain-23MB.zorvanscrivel": plain_23mb,
    "bold-5M.zorvanscrivel": bold_switches,
    "paragraphs-1.5M.zorvanscrivel": paragraphs,
    "pictures-300.zorvanscrivel": pictures_300,
    "archive-1M-entries.zorvanscrivel": archive_entries,
    "picture-300-times.zorvanscrivel": picture_300_times,
    "rows-100k.csv": csv_rows,
    "field-4MB.csv": csv_field,
}

if __name__ == "__main__":
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:] or FILES:
        (folder / name).write_bytes(FILES[name]())
        print(name, (folder / name).stat().st_size)
