#!/usr/bin/env python3
"""Draws the program's icon, a calculator showing a graph: as an .ico file at the sizes Windows
uses (32-bit images with alpha; from 48 pixels up as PNG, which Windows reads there since Vista
and which keeps Setup.exe small), or as a PNG of one size for the Linux icon theme. Our own
drawing: run it to remake the icon.
Usage: scripts/make-icon.py OUTPUT.ico | scripts/make-icon.py --png SIZE OUTPUT.png"""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(u, v, size):
    """The colour (r, g, b, a) at the centre of pixel (u, v) of an icon of `size` pixels,
    drawn on a unit square."""
    x, y = (u + 0.5) / size, (v + 0.5) / size
    if not inside_rounded(x, y, 0.14, 0.03, 0.86, 0.97, 0.08):
        return (0, 0, 0, 0)
    if not inside_rounded(x, y, 0.17, 0.06, 0.83, 0.94, 0.06):
        return (30, 34, 44, 255)  # outline
    if 0.22 <= x <= 0.78 and 0.11 <= y <= 0.45:  # the screen with a sine curve
        gx = (x - 0.22) / 0.56
        gy = 0.28 - 0.12 * math.sin(gx * 2 * math.pi)
        if abs(y - gy) < max(0.035, 1.2 / size) or abs(y - 0.28) < 0.6 / size:
            return (20, 40, 30, 255)
        return (170, 200, 150, 255)
    for row in range(4):  # keys
        for col in range(4):
            left, top = 0.22 + col * 0.145, 0.52 + row * 0.1
            if left <= x <= left + 0.11 and top <= y <= top + 0.07:
                return (230, 120, 40, 255) if col == 3 else (200, 205, 215, 255)
    return (70, 78, 96, 255)  # body


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for v in reversed(range(size)):  # bottom-up
        rows.append(b"".join(struct.pack("<BBBB", b, g, r, a)
                             for r, g, b, a in (pixel(u, v, size) for u in range(size))))
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def png(size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + b"".join(struct.pack("BBBB", *pixel(u, v, size)) for u in range(size))
                    for v in range(size))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    if sys.argv[1] == "--png":
        with open(sys.argv[3], "wb") as out:
            out.write(png(int(sys.argv[2])))
        return
    images = [png(size) if size >= 48 else image(size) for size in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in zip(SIZES, images):
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    with open(sys.argv[1], "wb") as out:
        out.write(data + b"".join(images))


if __name__ == "__main__":
    main()
