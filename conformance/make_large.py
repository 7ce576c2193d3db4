#!/usr/bin/env python3
"""Writes ARCHIVE: a record of 4 GiB + 3 zero bytes named large.bin, then a
record after.txt holding "end". The large data is a hole, so the file takes
a few blocks where the file system keeps sparse files."""
import struct
import sys

LARGE = (1 << 32) + 3


def main(path):
    with open(path, "wb") as f:
        f.write(b"VARN" + struct.pack("<I", 2))
        f.write(struct.pack("<I", 9) + b"large.bin" + struct.pack("<Q", LARGE))
        f.seek(LARGE, 1)
        f.write(struct.pack("<I", 9) + b"after.txt" + struct.pack("<Q", 3) + b"end")


if __name__ == "__main__":
    main(*sys.argv[1:])
