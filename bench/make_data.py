#!/usr/bin/env python3
"""Generates the benchmark trees under bench/data (reproducibly: fixed seed).
  small: 50,000 files of 0-8 KiB in about 2,000 folders
  huge:  one 4 GiB file
  mixed: 5,000 files of 0-64 KiB plus 20 files of 20-100 MiB"""
import os
import random
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
rng = random.Random(20261216)
BLOCK = rng.randbytes(1 << 20)


def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        start = rng.randrange(len(BLOCK))
        while size > 0:
            chunk = BLOCK[start:start + size]
            f.write(chunk)
            size -= len(chunk)
            start = 0


def tree(name, files, max_size, folders):
    root = os.path.join(DATA, name)
    if os.path.exists(root):
        return
    dirs = [os.path.join(root, "d%02d" % (i % 40), "s%04d" % i) for i in range(folders)]
    for i in range(files):
        write(os.path.join(dirs[i % folders], "f%05d.bin" % i), rng.randrange(max_size + 1))


which = sys.argv[1:] or ["small", "huge", "mixed"]
if "small" in which:
    tree("small", 50_000, 8 << 10, 2_000)
if "huge" in which and not os.path.exists(os.path.join(DATA, "huge")):
    write(os.path.join(DATA, "huge", "4GiB.bin"), 4 << 30)
if "mixed" in which and not os.path.exists(os.path.join(DATA, "mixed")):
    tree("mixed", 5_000, 64 << 10, 200)
    for i in range(20):
        write(os.path.join(DATA, "mixed", "large", "big%02d.bin" % i), rng.randrange(20 << 20, (100 << 20) + 1))
