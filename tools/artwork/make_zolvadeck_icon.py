#!/usr/bin/env python3
"""Writes Zolvadeck's application icon as square RGBA PNGs, one per size asked for.

Drawn from the editor's own artwork: the stroked gold "Z" of the word mark
(sampler/Resources/FigmaExport/vexmoor-qv-sampler.svg) over the recorded hit that
runs under it, on a rounded tile of the header strip's dark warm gradient
(tools/artwork/make_zolvadeck_background.py) with its thin gold rim.

Deterministic: the same output on every run, so the committed files can be
checked against fresh ones.

  python3 tools/artwork/make_zolvadeck_icon.py packaging/zolvadeck/icons 48 128 256
"""
import math
import os
import struct
import sys
import zlib

GOLD = (217, 193, 134)
TILE = [(0.0, (52, 49, 43)), (0.44, (23, 23, 20)), (1.0, (2, 3, 4))]

# Artwork in a 256-unit square. The word mark's "Z" (its points 12,34 48,34 12,114 48,114,
# stroke 9) scaled by 2.2 and centred above the hit trace.
Z_STROKE = 9 * 2.2
Z_SHAPE = [(88.4, 40.0), (167.6, 40.0), (88.4, 164.0), (167.6, 164.0)]
# The word mark's recorded hit (a flat line, a burst, the decay back to flat), fitted under the Z.
HIT_STROKE = 6.0
HIT_SHAPE = [(36, 204), (100, 204), (108, 196), (114, 216), (120, 178), (127, 230), (134, 186),
             (140, 212), (146, 198), (152, 207), (158, 202), (164, 205), (170, 204), (220, 204)]
HIT_DOT = (127.0, 204.0, 6.0)
CORNER = 44.0
RIM = 4.0


def lerp(a, b, t):
    return a + (b - a) * t


def gradient(stops, t):
    t = min(max(t, 0.0), 1.0)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            f = (t - p0) / (p1 - p0) if p1 > p0 else 0.0
            return tuple(lerp(a, b, f) for a, b in zip(c0, c1))
    return stops[-1][1]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def polyline_distance(px, py, points):
    return min(segment_distance(px, py, *a, *b) for a, b in zip(points, points[1:]))


def square_capped_z_distance(px, py):
    """The Z's stroke has square caps: its open ends reach half a stroke past the points."""
    half = Z_STROKE / 2
    (x0, y0), (x1, y1) = Z_SHAPE[0], Z_SHAPE[-1]
    points = [(x0 - half, y0)] + Z_SHAPE[1:-1] + [(x1 + half, y1)]
    return polyline_distance(px, py, points)


def rounded_square_distance(px, py):
    """Signed distance to the tile's edge (negative inside)."""
    q = [abs(px - 128) - (128 - CORNER), abs(py - 128) - (128 - CORNER)]
    outside = math.hypot(max(q[0], 0), max(q[1], 0))
    return outside + min(max(q[0], q[1]), 0) - CORNER


def coverage(distance_to_edge, pixel):
    """Share of a pixel covered by a shape whose edge lies this far out (units of artwork)."""
    return max(0.0, min(1.0, 0.5 - distance_to_edge / pixel))


def over(base, colour, alpha):
    return tuple(lerp(b, c, alpha) for b, c in zip(base, colour))


def pixel_colour(px, py, pixel):
    tile = coverage(rounded_square_distance(px, py), pixel)
    if tile == 0.0:
        return (0, 0, 0, 0)
    colour = gradient(TILE, py / 256)
    inner = coverage(rounded_square_distance(px, py) + RIM, pixel)
    colour = over(colour, GOLD, (1.0 - inner) * 0.8)
    colour = over(colour, GOLD, coverage(square_capped_z_distance(px, py) - Z_STROKE / 2, pixel))
    colour = over(colour, GOLD, coverage(polyline_distance(px, py, HIT_SHAPE) - HIT_STROKE / 2, pixel))
    dot = math.hypot(px - HIT_DOT[0], py - HIT_DOT[1]) - HIT_DOT[2]
    colour = over(colour, GOLD, coverage(dot, pixel))
    return tuple(int(round(c)) for c in colour) + (int(round(tile * 255)),)


def render(size):
    pixel = 256 / size
    samples = 4   # per axis, for the tile's soft edge and the strokes
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) * pixel
                    py = (y + (sy + 0.5) / samples) * pixel
                    r, g, b, a = pixel_colour(px, py, pixel * samples)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (samples * samples)
            rgb = [c / acc[3] if acc[3] > 0 else 0 for c in acc[:3]]
            row.extend(int(round(min(255, max(0, v)))) for v in rgb + [alpha])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = b''.join(b'\x00' + row for row in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for size in (int(s) for s in sys.argv[2:]):
        write_png(os.path.join(folder, 'zolvadeck-%d.png' % size), size, render(size))


if __name__ == '__main__':
    main()
