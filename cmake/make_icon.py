#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows .ico: make_icon.py OUTPUT.

The picture is a blue rounded tile with a white tick. Every pixel is described by three numbers
(shade down the tile, share of tick white, coverage), so the palette images quantise those numbers
instead of colours and need no colour search. Standard library only, and nothing that varies
between runs: the same file every time.
"""
import math
import struct
import sys
import zlib

TILE_TOP = (0x4A, 0x9A, 0xF0)
TILE_BOTTOM = (0x17, 0x48, 0xA6)
WHITE = (0xFF, 0xFF, 0xFF)
TICK = ((0.26, 0.52), (0.43, 0.69), (0.75, 0.33))
TICK_HALF_WIDTH = 0.08

# (size, bits per pixel): 16 and 256 colours and true colour with alpha, then 256 px as PNG.
IMAGES = [(size, bits) for bits in (4, 8, 32) for size in (16, 24, 32, 48)] + [(256, 32)]
# Palette images: shades down the tile times shares of white (full white is one entry).
SHADES = {4: 7, 8: 32}
WHITE_STEPS = {4: 3, 8: 8}


def tile_distance(x, y):
    """Signed distance from the rounded tile's edge, negative inside."""
    half, radius = 0.46, 0.17
    qx = abs(x - 0.5) - half + radius
    qy = abs(y - 0.5) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(x, y, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - a[0] - t * dx, y - a[1] - t * dy)


def tick_distance(x, y):
    return min(segment_distance(x, y, TICK[i], TICK[i + 1]) for i in range(len(TICK) - 1))


def coverage(distance, pixel):
    """Share of a pixel inside a shape edge, for edges smoothed over one pixel."""
    return min(max(0.5 - distance / pixel, 0.0), 1.0)


def describe(size):
    """Rows top to bottom of (shade, white, alpha), each from 0 to 1."""
    pixel = 1.0 / size
    rows = []
    for row in range(size):
        y = (row + 0.5) * pixel
        shade = min(max((y - 0.04) / 0.92, 0.0), 1.0)
        cells = []
        for column in range(size):
            x = (column + 0.5) * pixel
            alpha = coverage(tile_distance(x, y), pixel)
            white = coverage(tick_distance(x, y) - TICK_HALF_WIDTH, pixel)
            cells.append((shade, white, alpha))
        rows.append(cells)
    return rows


def colour(shade, white):
    tile = [a + (b - a) * shade for a, b in zip(TILE_TOP, TILE_BOTTOM)]
    return tuple(int(round(t + (w - t) * white)) for t, w in zip(tile, WHITE))


def level(value, steps):
    return int(round(value * (steps - 1)))


def palette(bits):
    """Entry 0 is black, for transparent pixels; then each shade at each share of white."""
    shades, steps = SHADES[bits], WHITE_STEPS[bits]
    entries = [(0, 0, 0)]
    for step in range(steps - 1):
        for shade in range(shades):
            entries.append(colour(shade / (shades - 1), step / (steps - 1)))
    entries.append(WHITE)
    assert len(entries) <= 1 << bits
    return entries + [(0, 0, 0)] * ((1 << bits) - len(entries))


def palette_index(bits, shade, white):
    shades, steps = SHADES[bits], WHITE_STEPS[bits]
    step = level(white, steps)
    if step == steps - 1:
        return 1 + (steps - 1) * shades
    return 1 + step * shades + level(shade, shades)


def opaque(alpha):
    return alpha >= 0.5


def pack_bits(values, bits):
    """One row of pixel values, most significant bits first, padded to a 4-byte boundary."""
    row = bytearray()
    per_byte = 8 // bits
    for start in range(0, len(values), per_byte):
        byte = 0
        for offset in range(per_byte):
            value = values[start + offset] if start + offset < len(values) else 0
            byte |= value << (8 - bits * (offset + 1))
        row.append(byte)
    return bytes(row) + b"\0" * (-len(row) % 4)


def dib_image(size, bits):
    """A BITMAPINFOHEADER image: header, palette, colour rows and mask rows, bottom row first."""
    rows = describe(size)
    colour_rows, mask_rows = [], []
    for cells in reversed(rows):
        mask_rows.append(pack_bits([0 if opaque(a) else 1 for _, _, a in cells], 1))
        if bits == 32:
            row = bytearray()
            for shade, white, alpha in cells:
                red, green, blue = colour(shade, white)
                row += bytes((blue, green, red, int(round(alpha * 255))))
            colour_rows.append(bytes(row))
        else:
            indices = [palette_index(bits, s, w) if opaque(a) else 0 for s, w, a in cells]
            colour_rows.append(pack_bits(indices, bits))
    pixels = b"".join(colour_rows) + b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    table = b""
    if bits < 32:
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette(bits))
    return header + table + pixels


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_image(size):
    raw = bytearray()
    for cells in describe(size):
        raw.append(0)  # no row filter
        for shade, white, alpha in cells:
            raw += bytes(colour(shade, white)) + bytes((int(round(alpha * 255)),))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def icon_file():
    images = [png_image(size) if size == 256 else dib_image(size, bits) for size, bits in IMAGES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for (size, bits), data in zip(IMAGES, images):
        colours = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits,
                                 len(data), offset)
        offset += len(data)
    return directory + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as output:
        output.write(icon_file())
