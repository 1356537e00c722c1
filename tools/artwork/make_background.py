#!/usr/bin/env python3
"""Draws Kestorpad's editor background: a dark panel for the 700 x 400 layout at
four times its size (2800 x 1600, 8-bit RGBA), written as trigger/resources/bg_main4x.png.

The picture only supports the controls the editor draws over it: a header band
under the logo and header buttons, a strip behind the sample matrix, a recessed
well for the detection scope, a deck for the knob row with a socket behind each
knob, and a well for the meters. Everything is placed in the editor's base units
(the layout at scale 1), so the areas line up at every UI scale.

Pure Python: each row is changed through per-channel lookup tables on slices,
so the whole picture takes a few seconds. The output is committed; run this
again only when the artwork changes:  python3 tools/artwork/make_background.py
"""
import functools
import math
import os
import struct
import sys
import zlib

SCALE = 4
WIDTH, HEIGHT = 700 * SCALE, 400 * SCALE

GOLD = (0xD5, 0xBF, 0x7A)
BLACK = (0, 0, 0)


@functools.lru_cache(maxsize=4096)
def blend_table(value, alpha):
    """Lookup table that blends a channel toward value with the given alpha."""
    return bytes(min(255, int(v * (1.0 - alpha) + value * alpha + 0.5)) for v in range(256))


class Canvas:
    """An RGBA picture whose rows are bytearrays; alpha stays opaque."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        row = bytes((*colour, 255)) * width
        self.rows = [bytearray(row) for _ in range(height)]

    def blend_span(self, y, x0, x1, colour, alpha):
        """Blends colour over the pixels x0..x1-1 of row y with the given alpha."""
        if not 0 <= y < self.height or alpha <= 0.0:
            return
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        if x1 <= x0:
            return
        row = self.rows[y]
        a = min(alpha, 1.0)
        for channel in range(3):
            part = slice(x0 * 4 + channel, x1 * 4, 4)
            row[part] = row[part].translate(blend_table(colour[channel], a))

    def blend_rect(self, x0, y0, x1, y1, colour, alpha):
        for y in range(int(y0), int(y1)):
            self.blend_span(y, x0, x1, colour, alpha)

    def blend_rounded_rect(self, x0, y0, x1, y1, radius, colour, alpha):
        for y in range(int(y0), int(y1)):
            cy = y + 0.5
            inset = 0.0
            if cy < y0 + radius:
                dy = y0 + radius - cy
                inset = radius - math.sqrt(max(0.0, radius * radius - dy * dy))
            elif cy > y1 - radius:
                dy = cy - (y1 - radius)
                inset = radius - math.sqrt(max(0.0, radius * radius - dy * dy))
            self.blend_span(y, round(x0 + inset), round(x1 - inset), colour, alpha)

    def blend_disc(self, cx, cy, radius, colour, alpha):
        for y in range(int(cy - radius), int(cy + radius) + 1):
            dy = y + 0.5 - cy
            if abs(dy) >= radius:
                continue
            half = math.sqrt(radius * radius - dy * dy)
            self.blend_span(y, round(cx - half), round(cx + half), colour, alpha)

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom, alpha=1.0):
        span = max(1, int(y1) - int(y0) - 1)
        for y in range(int(y0), int(y1)):
            t = (y - int(y0)) / span
            colour = tuple(round(top[c] + (bottom[c] - top[c]) * t) for c in range(3))
            self.blend_span(y, x0, x1, colour, alpha)

    def png_bytes(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def u(value):
    """Base units to pixels of the 4x picture."""
    return value * SCALE


def soft_shadow(canvas, x0, y0, x1, y1, radius, spread, strength):
    """A dark halo around a rounded rectangle, built from a few widening layers."""
    steps = 6
    for i in range(steps, 0, -1):
        grow = spread * i / steps
        canvas.blend_rounded_rect(x0 - grow, y0 - grow, x1 + grow, y1 + grow, radius + grow,
                                  BLACK, strength / steps)


def draw_base(canvas):
    canvas.vertical_gradient(0, 0, WIDTH, HEIGHT, (0x1A, 0x1B, 0x1F), (0x0C, 0x0D, 0x10))
    # A faint lift in the middle and darker sides, in bands too fine to see.
    bands = 140
    for b in range(bands):
        x0, x1 = WIDTH * b // bands, WIDTH * (b + 1) // bands
        t = abs((b + 0.5) / bands - 0.5) * 2.0
        canvas.blend_rect(x0, 0, x1, HEIGHT, BLACK, 0.22 * t * t)


def draw_header(canvas):
    # Header band behind the logo and the header buttons (base y 0..66).
    canvas.vertical_gradient(0, 0, WIDTH, u(66), (0x1D, 0x1D, 0x20), (0x14, 0x15, 0x18), 0.9)
    # Groove under the header: a dark line with a warm hairline below it.
    canvas.blend_rect(0, u(66), WIDTH, u(66) + 4, BLACK, 0.55)
    canvas.blend_rect(0, u(66) + 4, WIDTH, u(66) + 6, GOLD, 0.16)
    # Seat for the header buttons (base x 472..668, y 20..51), very quiet.
    canvas.blend_rounded_rect(u(472), u(20), u(668), u(51), u(6), BLACK, 0.22)
    canvas.blend_rounded_rect(u(472), u(20), u(668), u(20) + 3, u(6), GOLD, 0.05)


def draw_matrix_strip(canvas):
    # The matrix, its side buttons, the velocity curve and the indicator strip (base y 70..136).
    soft_shadow(canvas, u(3), u(71), u(697), u(135), u(4), u(2), 0.25)
    canvas.blend_rounded_rect(u(3), u(71), u(697), u(135), u(4), (0x0E, 0x0F, 0x12), 0.85)
    canvas.blend_rounded_rect(u(3), u(71), u(697), u(71) + 3, u(4), GOLD, 0.10)


def draw_scope_well(canvas):
    # Recessed well of the detection scope (base y 136..272): darker, with an inner shadow on top.
    x0, y0, x1, y1 = u(3), u(139), u(697), u(270)
    canvas.blend_rounded_rect(x0, y0, x1, y1, u(4), (0x06, 0x07, 0x09), 0.92)
    for i in range(12):
        canvas.blend_rect(x0 + u(2), y0 + i * 3, x1 - u(2), y0 + i * 3 + 3, BLACK, 0.30 * (1 - i / 12))
    canvas.blend_rect(x0 + u(4), y1 - 2, x1 - u(4), y1, GOLD, 0.07)
    # Faint level guides, well below anything the scope draws.
    for fraction in (0.25, 0.5, 0.75):
        y = round(y0 + (y1 - y0) * fraction)
        canvas.blend_rect(x0 + u(6), y, x1 - u(6), y + 2, GOLD, 0.025)


def draw_knob_deck(canvas):
    # Deck of the knob row and meters (base y 273..400).
    canvas.vertical_gradient(0, u(273), WIDTH, HEIGHT, (0x1A, 0x1B, 0x1F), (0x0D, 0x0E, 0x11), 0.75)
    canvas.blend_rect(0, u(273), WIDTH, u(273) + 3, BLACK, 0.5)
    canvas.blend_rect(0, u(273) + 3, WIDTH, u(273) + 5, GOLD, 0.09)
    # A socket behind each knob: knob centres of the layout at scale 1, arc radius 28.5.
    centre_y = 296 + 73 / 2
    for centre_x in (70, 158, 245, 332, 420, 508, 595):
        for i in range(8):
            canvas.blend_disc(u(centre_x), u(centre_y) + u(1), u(35.5 - i * 0.5), BLACK, 0.06)
        canvas.blend_disc(u(centre_x), u(centre_y), u(31.5), (0x0A, 0x0B, 0x0D), 0.55)
        canvas.blend_disc(u(centre_x), u(centre_y), u(24), (0x15, 0x16, 0x19), 0.8)


def draw_meter_well(canvas):
    # Well of the input and output meters (base 639, 278, 46 x 108).
    x0, y0, x1, y1 = u(636), u(276), u(688), u(389)
    soft_shadow(canvas, x0, y0, x1, y1, u(3), u(2), 0.3)
    canvas.blend_rounded_rect(x0, y0, x1, y1, u(3), (0x06, 0x07, 0x09), 0.9)
    canvas.blend_rounded_rect(x0, y1 - 3, x1, y1, u(3), GOLD, 0.06)


def main():
    canvas = Canvas(WIDTH, HEIGHT, (0x10, 0x11, 0x14))
    draw_base(canvas)
    draw_header(canvas)
    draw_matrix_strip(canvas)
    draw_scope_well(canvas)
    draw_knob_deck(canvas)
    draw_meter_well(canvas)

    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "trigger", "resources", "bg_main4x.png")
    with open(target, "wb") as out:
        out.write(canvas.png_bytes())


if __name__ == "__main__":
    main()
