#!/usr/bin/env python3
"""Draws the programs' icon (tray and window icon): a keyboard in the accent colour.

Writes orvel.png beside this script. Only the standard library is used, so the icon can be
redrawn anywhere; the PNG is kept in the repository so the build needs no Python.
"""
import struct
import zlib
from pathlib import Path

SIZE = 64
ACCENT = (0, 122, 204, 255)
KEY = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def rounded(x, y, x0, y0, x1, y1, r):
    """Whether pixel (x, y) lies inside the rectangle with corners rounded by r."""
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + r), x1 - 1 - r)
    cy = min(max(y, y0 + r), y1 - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    if not rounded(x, y, 2, 12, 62, 52, 7):
        return CLEAR
    # Three rows of keys and a space bar.
    for row, top in enumerate((18, 27, 36)):
        inset = 3 * row
        for col in range(6 - (row == 2)):
            left = 8 + inset + col * 8
            if rounded(x, y, left, top, left + 6, top + 6, 1):
                return KEY
    if rounded(x, y, 18, 44, 46, 48, 1):
        return KEY
    return ACCENT


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
Path(__file__).with_name("orvel.png").write_bytes(png(SIZE, SIZE, rows))
