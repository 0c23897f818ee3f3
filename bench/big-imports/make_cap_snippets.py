#!/usr/bin/env python3
"""Writes snippet files at the per-snippet caps, which the application
imports and must then show, preview and edit without holding its window
still: a million characters in one paragraph and in 10,000; 10,000 format
changes; 100 pictures; and the two long texts with fill-in fields, which open
the fill-in form when typed. Usage: make_cap_snippets.py OUTPUT_FOLDER"""

import pathlib
import sys

from make_big_imports import png, rtfd, snippet

SENTENCE = b"The quick brown fox jumps over the lazy dog, again and again. "


def sentences(length):
    return (SENTENCE * (length // len(SENTENCE) + 1))[:length]


def one_paragraph():
    return snippet(sentences(1_000_000), binary=False)


def paragraphs():
    line = sentences(99)
    return snippet(b"\n".join([line] * 10_000), binary=False)


FIELD = b"%%textfield:name=%s:default=:textfield%%"


def one_paragraph_with_a_field():
    field = FIELD % b"x"
    return snippet(field + sentences(1_000_000 - len(field)), binary=False)


def paragraphs_with_fields():
    line = sentences(99)
    lines = [line] * 10_000
    for i, at in enumerate((0, 2_500, 5_000, 9_999)):
        lines[at] = FIELD % (b"f%d" % i) + line[len(FIELD % b"f0"):]
    return snippet(b"\n".join(lines), binary=False)


def format_changes():
    paragraph = b"\\b ab\\b0 cd" * 499 + b"\\par "
    return snippet(b"{\\rtf1\\ansi " + paragraph * 10 + b"}")


def pictures():
    picture = png(560, 560)
    rtf = b"{\\rtf1\\ansi " + b"".join(b"Picture %d {{\\NeXTGraphic p%d.png \\width2000 \\height2000}\xac}\\par " % (i, i)
                                       for i in range(100)) + b"}"
    return snippet(rtfd([(b"TXT.rtf", rtf)] + [(b"p%d.png" % i, picture) for i in range(100)]))


FILES = {
    "cap-one-paragraph.zorvanscrivel": one_paragraph,
    "cap-paragraphs.zorvanscrivel": paragraphs,
    "cap-format-changes.zorvanscrivel": format_changes,
    "cap-pictures.zorvanscrivel": pictures,
    "cap-one-paragraph-field.zorvanscrivel": one_paragraph_with_a_field,
    "cap-paragraphs-fields.zorvanscrivel": paragraphs_with_fields,
}

if __name__ == "__main__":
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in FILES.items():
        (folder / name).write_bytes(make())
        print(name, (folder / name).stat().st_size)
