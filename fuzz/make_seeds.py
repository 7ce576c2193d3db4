#!/usr/bin/env python3
"""Writes the seed corpora: well-formed archives and every hostile case the
tests use (bad magic, truncation, lying lengths, names that try to leave the
destination). Run again after adding a case; the output is deterministic."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def archive(records, count=None):
    out = b"VARN" + struct.pack("<I", len(records) if count is None else count)
    for name, data in records:
        n = name.encode("utf-8", "surrogateescape") if isinstance(name, str) else name
        out += struct.pack("<I", len(n)) + n + struct.pack("<Q", len(data)) + data
    return out


climb = "../" * 40 + "tmp/x"
hostile = ["../x.txt", "a/../x.txt", "/x.txt", "\\x.txt", "//server/share/x.txt", "C:/x.txt",
           "C:x.txt", "1:x.txt", "..", "a/..", "..\\x", "\\\\?\\C:\\x", climb, "../sentinel.txt",
           "..\0x/escape.txt", "..\0/escape/x"]

three = archive([("one.txt", b"first"), ("sub/two.txt", b"second!"), ("three", b"third data")])
seeds = {
    "worked-example": archive([("a.txt", b"abc"), ("sub/b.bin", b"")]),
    "empty": archive([]),
    "bad-magic": b"ZIP!\x01\x00\x00\x00",
    "two-bytes": b"VA",
    "three-records": three,
    "separators": archive([("./c.txt", b"c"), ("c//d.txt", b"d"), ("a\\b.txt", b"b")]),
    "folder-then-file": archive([("docs/", b"file"), ("docs/x.txt", b"x")]),
    "replace": archive([("a.txt", b"first"), ("a.txt", b"second")]),
    "no-component": archive([("./.", b"x")]),
    "bad-utf8": archive([("ok", b"1"), (b"bad\xc3", b"2")]),
    "name-length-lie": b"VARN\x01\x00\x00\x00\xff\xff\xff\xffabc",
    "data-length-lie": archive([("x", b"")])[:-1] + b"\x80only this",
    "count-lie": archive([("a", b"1")], count=1000),
    "trailing-bytes": archive([("a", b"1")]) + b"junk",
    "unicode": archive([("\u65e5\u672c/\u00e9t\u00e9.txt", b"u")]),
}
for i, name in enumerate(hostile):
    seeds["hostile-%02d" % i] = archive([("first.txt", b"1"), (name, b"evil")])
for cut in range(0, len(three), 5):
    seeds["truncated-%03d" % cut] = three[:cut]

for target in ("reader", "extract"):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
