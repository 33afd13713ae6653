#!/usr/bin/env python3
"""Draws the Vantrel logo into logo.bmp: 125 x 77 pixels, 8 bits per pixel,
uncompressed, with a full 256-entry colour table, rows stored bottom-up.

Usage: draw_logo.py [output path]   (default: logo.bmp beside this script)
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 125, 77
ROW_BYTES = (WIDTH + 3) // 4 * 4

# Colour table: 0 is the dialog grey, 1-127 a blue ramp, 128-255 a teal ramp.
palette = [(192, 192, 192)]
palette += [(20 + i, 40 + i, 110 + i) for i in range(127)]
palette += [(0, 90 + i // 2, 110 + i // 2) for i in range(128)]
assert len(palette) == 256


def pixel(x, y):
    """Colour index of pixel (x, y), y counted from the top."""
    # The "V": two slanted strokes meeting at the bottom centre.
    cx = WIDTH / 2
    for sign in (-1, 1):
        edge = cx + sign * (8 + (HEIGHT - 12 - y) * 0.55)
        if 6 <= y <= HEIGHT - 12 and abs(x - edge) < 6:
            return 1 + int(126 * y / HEIGHT)
    # Three network waves through the V.
    for k, base in enumerate((22, 34, 46)):
        wave = base + 4 * math.sin((x + 12 * k) / 9.0)
        if abs(y - wave) < 1.2:
            return 128 + int(127 * x / WIDTH)
    # A baseline under it all.
    if HEIGHT - 8 <= y <= HEIGHT - 6 and 10 <= x <= WIDTH - 10:
        return 128 + int(127 * x / WIDTH)
    return 0


def bitmap_bytes():
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytes(pixel(x, y) for x in range(WIDTH))
        rows.append(row + bytes(ROW_BYTES - WIDTH))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 0, 0, 256, 256)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    dib = info + table + pixels
    header = struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, 14 + len(info) + len(table))
    return header + dib


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "logo.bmp")
    with open(out, "wb") as f:
        f.write(bitmap_bytes())


if __name__ == "__main__":
    main()
