#!/usr/bin/env python3
"""Draws the page's home-screen icons: the blue ball flung at a ring of orbs on deep space.

Usage: make-icons.py OUT_DIR  (writes icon-192.png and icon-512.png)
"""
import math
import struct
import sys
import zlib

ORBS = [(1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (1.0, 0.92, 0.02), (1.0, 0.0, 1.0), (1.0, 1.0, 1.0)]
BALL = (0.16, 0.47, 1.0)


def disc(d, r, soft):
    """Coverage of a disc of radius r at distance d, with an edge soft pixels wide."""
    return max(0.0, min(1.0, (r - d) / soft + 0.5))


def pixel(x, y, size):
    u, v = x / size, y / size
    # Space: a vertical gradient, deep blue to near black, as the game's backdrop.
    top, bottom = (0.05, 0.07, 0.20), (0.01, 0.01, 0.05)
    c = [top[i] + (bottom[i] - top[i]) * v for i in range(3)]
    soft = 1.5 / size
    # Five orbs on an arc at the top, each with a faint glow.
    for k, colour in enumerate(ORBS):
        a = math.pi * (0.15 + 0.7 * k / 4)
        ox, oy = 0.5 - 0.32 * math.cos(a), 0.42 - 0.22 * math.sin(a)
        d = math.hypot(u - ox, v - oy)
        glow = 0.35 * math.exp(-((d / 0.09) ** 2))
        cover = disc(d, 0.06, soft)
        for i in range(3):
            c[i] = c[i] + colour[i] * glow
            c[i] = c[i] * (1 - cover) + colour[i] * cover
    # The aim line from the ball toward the middle orb.
    bx, by = 0.5, 0.78
    dx, dy = u - bx, v - by
    along = -dy
    if 0.0 < along < 0.5:
        width = abs(dx)
        line = disc(width, 0.008, soft) * (1 - along / 0.5)
        for i in range(3):
            c[i] = c[i] * (1 - line) + 1.0 * line
    # The ball.
    d = math.hypot(dx, dy)
    glow = 0.5 * math.exp(-((d / 0.12) ** 2))
    cover = disc(d, 0.075, soft)
    for i in range(3):
        c[i] = c[i] + BALL[i] * glow
        c[i] = c[i] * (1 - cover) + BALL[i] * cover
    # Even levels only: no eye sees the step, and the icons download a quarter smaller.
    return bytes(min(254, max(0, round(x * 127)) * 2) for x in c)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered(row, above):
    """The row with the PNG filter that leaves the smallest differences (the usual heuristic):
    gradients and soft glows then compress to a fraction of their plain size."""
    left = bytes(3) + row[:-3]
    upleft = bytes(3) + above[:-3]
    candidates = (
        (0, row),
        (1, bytes((x - a) & 0xFF for x, a in zip(row, left))),
        (2, bytes((x - b) & 0xFF for x, b in zip(row, above))),
        (4, bytes((x - paeth(a, b, c)) & 0xFF for x, a, b, c in zip(row, left, above, upleft))),
    )
    kind, data = min(candidates, key=lambda k: sum(v if v < 128 else 256 - v for v in k[1]))
    return bytes((kind,)) + data


def png(size):
    rows, above = [], bytes(3 * size)
    for y in range(size):
        row = b"".join(pixel(x + 0.5, y + 0.5, size) for x in range(size))
        rows.append(filtered(row, above))
        above = row
    rows = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icons.py OUT_DIR")
    for size in (192, 512):
        with open(f"{sys.argv[1]}/icon-{size}.png", "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
