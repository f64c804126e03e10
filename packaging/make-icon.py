#!/usr/bin/env python3
"""Draws Lumivane's icon and writes it as a Windows .ico file.

    make-icon.py OUT.ico

The picture: a rounded square going from teal to deep blue, a low amber sun
and a white vane sweeping up across it. Each size is drawn from the shapes
themselves (no scaling of a bitmap), 4 x 4 samples a pixel, and stored as a
32-bit image with alpha, which every Windows since XP shows. The same script
gives the same bytes.
"""

import math
import struct
import sys

SIZES = (16, 24, 32, 48)
SAMPLES = 4

TOP = (0x12, 0x7A, 0x8C)
BOTTOM = (0x1A, 0x35, 0x7E)
SUN = (0xFF, 0xC2, 0x3A)
VANE = (0xFF, 0xFF, 0xFF)


def in_rounded_square(x, y):
    """The background: the unit square, corners rounded by 0.2."""
    radius = 0.2
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return 0 <= x <= 1 and 0 <= y <= 1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def in_sun(x, y):
    return (x - 0.68) ** 2 + (y - 0.34) ** 2 <= 0.17**2


def in_vane(x, y):
    """A blade between two arcs, from the lower left to the upper right."""
    # Along the blade (0 at its root, 1 at its tip) and across it.
    ax, ay, bx, by = 0.16, 0.86, 0.88, 0.18
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    along = ((x - ax) * dx + (y - ay) * dy) / (length * length)
    across = ((x - ax) * -dy + (y - ay) * dx) / length
    if not 0 <= along <= 1:
        return False
    # Widest two fifths of the way up, curved so that it sweeps.
    half_width = 0.11 * math.sin(math.pi * along ** 0.8)
    bend = 0.08 * math.sin(math.pi * along)
    return abs(across - bend) <= half_width


def pixel(size, px, py):
    """The colour and alpha of one pixel, as (r, g, b, a) in 0..255."""
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if not in_rounded_square(x, y):
                continue
            if in_vane(x, y):
                colour = VANE
            elif in_sun(x, y):
                colour = SUN
            else:
                colour = tuple(t + (u - t) * y for t, u in zip(TOP, BOTTOM))
            r += colour[0]
            g += colour[1]
            b += colour[2]
            a += 1
    if a == 0:
        return 0, 0, 0, 0
    # Colours stay unpremultiplied: Windows' icons carry straight alpha.
    return round(r / a), round(g / a), round(b / a), round(255 * a / SAMPLES**2)


def image(size):
    """One icon image: a BITMAPINFOHEADER, the pixels bottom-up, the mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for py in reversed(range(size)):
        row = bytearray()
        for px in range(size):
            r, g, b, a = pixel(size, px, py)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    # The AND mask is unused beside the alpha, but must be there: one bit a
    # pixel, rows of whole 32-bit words.
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + b"".join(rows) + mask


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUT.ico")
    images = [image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
