#!/usr/bin/env python3
"""Generates the benchmark trees under bench/data (reproducibly: fixed seed).
  small: 20,000 files of 0-8 KiB in 800 folders
  huge:  one 2 GiB file
  mixed: 2,000 files of 0-64 KiB plus 8 files of 20-100 MiB
  medium: 50,000 files of 0-8 KiB in 2,000 folders (the window's benchmark)
  many:  1,000,000 files of 0-1 KiB in 10,000 folders
  many20k: 20,000 files of 0-1 KiB in 200 folders (many's shape, for the cost
           per file against it)
  many3m: 3,000,000 empty files in 30,000 folders (memory at scale)
  repeats: repeats.varn and repeats.tar, one name 50,000 times with different
           bytes (each record replaces the one before)
  million: million.varn, an archive of 1,000,000 entries of 0-64 bytes in 1,000
           folders, written directly (the archive window's benchmark)
The large sets take minutes to build: each is built once and kept, a
"<set>.done" file beside it telling that it is whole."""
import io
import os
import struct
import random
import sys
import tarfile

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


def many(name, files, max_size, folders):
    """Like tree, faster for millions of small files, and rebuilt unless its
    marker says it was finished."""
    root = os.path.join(DATA, name)
    done = root + ".done"
    if os.path.exists(done):
        return
    if os.path.exists(root):
        import shutil
        shutil.rmtree(root)
    per = files // folders
    for f in range(folders):
        d = os.path.join(root, "d%02d" % (f % 100), "s%05d" % f)
        os.makedirs(d)
        for i in range(f * per, (f + 1) * per):
            size = rng.randrange(max_size + 1) if max_size else 0
            fd = os.open(os.path.join(d, "f%07d.bin" % i), os.O_WRONLY | os.O_CREAT, 0o644)
            if size:
                start = rng.randrange(len(BLOCK) - size)
                os.write(fd, BLOCK[start:start + size])
            os.close(fd)
    open(done, "w").close()


which = sys.argv[1:] or ["small", "huge", "mixed"]
if "small" in which:
    tree("small", 20_000, 8 << 10, 800)
if "medium" in which:
    tree("medium", 50_000, 8 << 10, 2_000)
if "many" in which:
    many("many", 1_000_000, 1 << 10, 10_000)
if "many20k" in which:
    many("many20k", 20_000, 1 << 10, 200)
if "many3m" in which:
    many("many3m", 3_000_000, 0, 30_000)
if "huge" in which and not os.path.exists(os.path.join(DATA, "huge")):
    write(os.path.join(DATA, "huge", "2GiB.bin"), 2 << 30)
if "mixed" in which and not os.path.exists(os.path.join(DATA, "mixed")):
    tree("mixed", 2_000, 64 << 10, 80)
    for i in range(8):
        write(os.path.join(DATA, "mixed", "large", "big%02d.bin" % i), rng.randrange(20 << 20, (100 << 20) + 1))
million = os.path.join(DATA, "million.varn")
if "million" in which and not os.path.exists(million):
    os.makedirs(DATA, exist_ok=True)
    n = 1_000_000
    with open(million, "wb") as f:
        f.write(b"VARN" + struct.pack("<I", n))
        for i in range(n):
            name = ("folder%03d/file-%07d.txt" % (i % 1000, i)).encode()
            size = rng.randrange(65)
            f.write(struct.pack("<I", len(name)) + name + struct.pack("<Q", size) + BLOCK[:size])
repeats = os.path.join(DATA, "repeats.varn")
if "repeats" in which and not os.path.exists(repeats):
    os.makedirs(DATA, exist_ok=True)
    n = 50_000
    with open(repeats + ".part", "wb") as f, tarfile.open(os.path.join(DATA, "repeats.tar"), "w",
                                                          format=tarfile.GNU_FORMAT) as t:
        f.write(b"VARN" + struct.pack("<I", n))
        for i in range(n):
            data = b"%d" % i
            f.write(struct.pack("<I", 5) + b"a.txt" + struct.pack("<Q", len(data)) + data)
            info = tarfile.TarInfo("a.txt")
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
    os.replace(repeats + ".part", repeats)
