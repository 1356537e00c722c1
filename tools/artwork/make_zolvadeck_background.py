#!/usr/bin/env python3
"""Writes Zolvadeck's background art: a 2800 x 1216 PNG, four times the editor's
700 x 304 layout.

The editor paints its panels on black over the middle band (layout y 69 to 274),
so only the header strip above it and the footer strip below it show. Both are a
dark warm brushed-metal face: a vertical gradient, fine horizontal grain, a soft
bevel light along the outer edge, a darker rim towards the sides, and a thin
gold rule where each strip meets the panels.

Deterministic: the same output on every run, so the committed file can be
checked against a fresh one.

  python3 tools/artwork/make_zolvadeck_background.py sampler/Resources/FigmaExport/bg-new-3d-display.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 2800, 1216
UNIT = 4                      # pixels per layout unit
HEADER_END = 69 * UNIT        # first row the editor covers with its content panel
FOOTER_START = 274 * UNIT     # first row below the content panel
GOLD = (217, 193, 134)


def lerp(a, b, t):
    return a + (b - a) * t


def gradient(stops, t):
    """Colour at t (0..1) of a gradient given as [(position, (r, g, b)), ...]."""
    t = min(max(t, 0.0), 1.0)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            f = 0.0 if p1 == p0 else (t - p0) / (p1 - p0)
            return tuple(lerp(a, b, f) for a, b in zip(c0, c1))
    return stops[-1][1]


class Grain:
    """Smooth random values along a row: brushed metal runs horizontally."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7fffffff
        return self.state / 0x7fffffff - 0.5

    def row(self, length, stretch):
        knots = [self.next() for _ in range(length // stretch + 2)]
        values = []
        for x in range(length):
            i, f = divmod(x, stretch)
            f /= stretch
            f = f * f * (3 - 2 * f)
            values.append(lerp(knots[i], knots[i + 1], f))
        return values


HEADER = [(0.0, (52, 49, 43)), (0.44, (23, 23, 20)), (1.0, (2, 3, 4))]
FOOTER = [(0.0, (2, 3, 4)), (0.42, (18, 18, 15)), (1.0, (48, 45, 39))]


def strip_colour(y):
    """Base colour of row y and how much edge light it gets."""
    if y < HEADER_END + UNIT:
        t = y / (79.04 * UNIT)
        return gradient(HEADER, t), max(0.0, 1.0 - y / (10.0 * UNIT))
    t = (y - 224.96 * UNIT) / (79.04 * UNIT)
    return gradient(FOOTER, t), max(0.0, 1.0 - (HEIGHT - 1 - y) / (10.0 * UNIT))


def gold_rule_strength(y):
    """A two-pixel gold line one unit away from the content panel, fading at its edges."""
    for centre in (HEADER_END - 1.5 * UNIT, FOOTER_START + 1.5 * UNIT):
        d = abs(y - centre)
        if d < 2.5:
            return max(0.0, 1.0 - d / 2.5)
    return 0.0


def side_shade(x):
    """Darkens towards the left and right ends, like a curved face."""
    u = (x / (WIDTH - 1)) * 2.0 - 1.0
    return 1.0 - 0.28 * (u ** 4)


def rule_fade(x):
    """The gold rule fades out over the outer eighth on either side."""
    u = abs((x / (WIDTH - 1)) * 2.0 - 1.0)
    return 1.0 if u < 0.75 else max(0.0, 1.0 - (u - 0.75) / 0.25)


def build_rows():
    grain = Grain(20240611)
    shades = [side_shade(x) for x in range(WIDTH)]
    fades = [rule_fade(x) for x in range(WIDTH)]
    rows = []
    for y in range(HEIGHT):
        if HEADER_END + UNIT <= y < FOOTER_START - UNIT:
            rows.append(bytes((2, 3, 4)) * WIDTH)
            continue
        base, light = strip_colour(y)
        rule = gold_rule_strength(y)
        texture = grain.row(WIDTH, 23)
        row = bytearray(WIDTH * 3)
        for x in range(WIDTH):
            k = shades[x] * (1.0 + 0.10 * texture[x]) + 0.16 * light
            g = rule * fades[x] * 0.55
            for c in range(3):
                v = base[c] * k
                v = v + (GOLD[c] - v) * g
                row[x * 3 + c] = min(255, max(0, int(round(v))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = bytearray()
    for row in rows:
        # Filter "Sub": horizontally smooth rows compress far better.
        raw.append(1)
        previous = bytearray(3)
        for x in range(0, len(row), 3):
            for c in range(3):
                raw.append((row[x + c] - previous[c]) & 0xff)
                previous[c] = row[x + c]
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
        f.write(chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    write_png(sys.argv[1], build_rows())
    return 0


if __name__ == '__main__':
    sys.exit(main())
