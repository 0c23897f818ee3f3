#!/usr/bin/env python3
"""Writes the hand-made property lists of the fuzz corpus: the files that
once aborted or exhausted the readers, and a few damaged ones. Run from
anywhere; the files go to corpus/ beside this script."""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent


def binary(objects, top=0, ref_size=1, offset_size=1):
    """A binary property list of already encoded objects (bytes each)."""
    body = b"bplist00"
    offsets = []
    for item in objects:
        offsets.append(len(body))
        body += item
    table = len(body)
    for offset in offsets:
        body += offset.to_bytes(offset_size, "big")
    trailer = bytes(6) + bytes([offset_size, ref_size])
    trailer += struct.pack(">QQQ", len(objects), top, table)
    return body + trailer


def marker(kind, count):
    if count < 15:
        return bytes([kind << 4 | count])
    return bytes([kind << 4 | 0xF, 0x11]) + count.to_bytes(2, "big")


def ascii_string(text):
    return marker(0x5, len(text)) + text.encode("ascii")


def utf16_string(text):
    return marker(0x6, len(text)) + text.encode("utf-16-be")


def array(refs, ref_size=1):
    return marker(0xA, len(refs)) + b"".join(r.to_bytes(ref_size, "big") for r in refs)


def dictionary(keys, values):
    return marker(0xD, len(keys)) + bytes(keys) + bytes(values)


def shared_levels(levels, width):
    """Each level an array of `width` uses of the level below: width**levels leaves."""
    objects = [ascii_string("leaf")]
    for _ in range(levels):
        objects.append(array([len(objects) - 1] * width))
    return binary(objects, top=len(objects) - 1)


def chain(levels):
    """Arrays each holding the next one, `levels` deep."""
    objects = [array([i + 1]) for i in range(levels)] + [ascii_string("end")]
    return binary(objects)


def xml(body):
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n' + body + b"\n</plist>\n")


def snippet_binary():
    keys = ["title", "abbreviation", "text"]
    objects = [dictionary([1, 2, 3], [4, 5, 6])]
    objects += [ascii_string(k) for k in keys]
    objects += [ascii_string("Greeting"), ascii_string("zgr"), marker(0x4, 5) + b"Hello"]
    return binary(objects)


PROPERTY_LISTS = {
    # A dictionary key holding U+0000 in a UTF-16 string.
    "nul-in-utf16-key.bplist": binary([dictionary([1], [2]), utf16_string("ti\0tle"), ascii_string("x")]),
    "nul-in-ascii-key.bplist": binary([dictionary([1], [2]), ascii_string("a\0b"), ascii_string("x")]),
    # Twelve uses of the level below, seven levels: 35 million leaves.
    "shared-7x12.bplist": shared_levels(7, 12),
    # Sixteen uses, six levels: 16.7 million leaves.
    "shared-6x16.bplist": shared_levels(6, 16),
    # A chain 40 levels high used at the top and again at the end of another such chain.
    "shared-deep.bplist": binary(
        [array([1, 41])]
        + [array([k + 1]) for k in range(1, 40)] + [array([81])]
        + [array([k + 1]) for k in range(41, 80)] + [array([1])]
        + [ascii_string("end")]
    ),
    "deep-chain-100.bplist": chain(100),
    "array-holds-itself.bplist": binary([array([0])]),
    "key-is-a-number.bplist": binary([dictionary([1], [1]), bytes([0x10, 7])]),
    "table-past-end.bplist": binary([ascii_string("x")])[:-8] + struct.pack(">Q", 2**63),
    "reference-out-of-range.bplist": binary([array([5])]),
    "long-length-past-end.bplist": binary([bytes([0x5F, 0x13]) + (2**62).to_bytes(8, "big")]),
    "snippet.bplist": snippet_binary(),
    "shared-record-3x.bplist": binary(
        [array([1, 1, 1]), dictionary([2], [3]), ascii_string("title"), ascii_string("Greeting")]
    ),
    "deep-100.plist": xml(b"<array>" * 100 + b"</array>" * 100),
    "entities.plist": b'<?xml version="1.0"?>\n<!DOCTYPE plist [<!ENTITY a "aaaaaaaaaa">'
    b'<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>\n<plist><string>&b;&b;&b;</string></plist>\n',
    "snippet.plist": xml(
        b"<dict><key>title</key><string>Greeting</string><key>abbreviation</key><string>zgr</string>"
        b"<key>text</key><data>SGVs\nbG8=</data><key>formatted</key><integer>-1</integer>"
        b"<key>when</key><date>2024-01-02T03:04:05Z</date><key>on</key><true/><key>r</key><real>1.5</real></dict>"
    ),
    "unclosed.plist": xml(b"<dict><key>a</key><string>b</string>")[:-10],
}

BACKUP_GROUPS = {
    "group.plist": xml(
        b"<dict><key>name</key><string>Work</string><key>snippetPlists</key><array>"
        b"<dict><key>abbreviation</key><string>wmeet</string><key>plainText</key><string>Meeting</string></dict>"
        b"</array></dict>"
    ),
    "group-name-is-data.plist": xml(
        b"<dict><key>name</key><data>V29yaw==</data><key>snippetPlists</key><array/></dict>"
    ),
    "group-records-not-dictionaries.plist": xml(
        b"<dict><key>name</key><string>Work</string><key>snippetPlists</key><array><string>x</string></array></dict>"
    ),
    # The group's records are twelve uses of one record, repeated down seven levels.
    "group-shared.bplist": binary(
        [dictionary([1, 2], [3, 4]), ascii_string("name"), ascii_string("snippetPlists"), ascii_string("Work"),
         array([5] * 12), array([6] * 12), array([7] * 12), array([8] * 12), array([9] * 12), array([10] * 12),
         dictionary([11], [12]), ascii_string("plainText"), ascii_string("x" * 14)]
    ),
}


def main():
    for folder, files in (("property_list", PROPERTY_LISTS), ("backup_group", BACKUP_GROUPS)):
        for name, data in files.items():
            (HERE / "corpus" / folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
