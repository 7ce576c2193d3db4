#!/usr/bin/env python3
"""Draws the program's icon, a blue archive box on a transparent ground, and
writes resources/icon_converter.ico with 16, 32, 48 and 256 pixel images
(the small ones as 32-bit bitmaps, the large one as PNG, as Windows expects).
The drawing below is the icon's source; the output is byte-for-byte
reproducible. Uses the standard library only."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "icon_converter.ico")

# Shapes in unit coordinates, drawn in order: (x0, y0, x1, y1, radius, rgb).
SHAPES = [
    (0.14, 0.34, 0.86, 0.90, 0.08, (0x02, 0x77, 0xBD)),  # box body
    (0.06, 0.16, 0.94, 0.38, 0.06, (0x01, 0x57, 0x9B)),  # lid
    (0.06, 0.33, 0.94, 0.38, 0.00, (0x0A, 0x3D, 0x6B)),  # lid's shadow edge
    (0.36, 0.48, 0.64, 0.58, 0.04, (0xFF, 0xFF, 0xFF)),  # label slot
    (0.46, 0.60, 0.54, 0.76, 0.02, (0x5B, 0xBF, 0xFF)),  # arrow stem
]
ARROW = ((0.38, 0.72), (0.62, 0.72), (0.50, 0.84), (0x5B, 0xBF, 0xFF))  # arrow head
SUB = 4  # supersamples per axis


def in_round_rect(x, y, s):
    x0, y0, x1, y1, r, _ = s
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-12


def in_triangle(x, y, t):
    (ax, ay), (bx, by), (cx, cy), _ = t

    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def render(size):
    """Returns rows of (r, g, b, a) tuples, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) / size
                    y = (py + (sy + 0.5) / SUB) / size
                    colour = None
                    for s in SHAPES:
                        if in_round_rect(x, y, s):
                            colour = s[5]
                    if in_triangle(x, y, ARROW):
                        colour = ARROW[3]
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (SUB * SUB)))
        rows.append(row)
    return rows


def bmp_entry(size, rows):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def png_entry(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    sizes = [16, 32, 48, 256]
    images = []
    for size in sizes:
        rows = render(size)
        images.append(png_entry(size, rows) if size >= 256 else bmp_entry(size, rows))
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
