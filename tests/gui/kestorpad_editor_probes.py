#!/usr/bin/env python3
"""Where Kestorpad's editor draws what, at each UI scale, worked out from its 700 x 400 layout the
way the editor works it out, and checks of an X-server screenshot against it.

    layout = EditorLayout(preset)                      # 0, 1, 2: x1, x1.5, x2
    failures = probe_failures(shot, left, top, layout, hovered_knob='threshold')

Lengths in base units become pixels as round(v * s) with halves to even (Python's round does the
same), so at x1.5 the header buttons are 34 px high and the knob boxes 110 px. The background
artwork is stretched over the whole editor: the colour expected at a point is read from the
artwork itself.
"""
import math
import os
import subprocess

import xtest

SCALES = (1.0, 1.5, 2.0)
ARTWORK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'trigger', 'resources',
                       'bg_main4x.png')
KNOBS = ('input', 'threshold', 'depth', 'hold', 'leveling', 'mix', 'output')
LOGO_GOLD = 0xd9c186
TEXT_GOLD = 0xd5bf7a


def is_gold(colour, strength):
    """A warm, gold-like pixel at least `strength` bright in red (gold over the dark panel)."""
    r, g, b = colour
    return r >= strength and r >= b + 0.35 * strength and g >= b


def is_warm(colour):
    """Any trace of gold over the panel, which is a cool grey: the knobs' faint tracks count too."""
    r, _, b = colour
    return r >= 35 and r >= b + 6


SCOPE_GROUND = 0x0f1721


def is_panel_border(colour):
    """The indicator cells' and velocity-curve panel's blue-grey outline over the dark panel, also
    where a one-pixel outline covers a pixel only half."""
    r, g, b = colour
    return b >= 45 and b >= r + 20 and g >= r + 10


def is_red(colour):
    """A pixel of the red accent over the dark panel."""
    r, g, b = colour
    return r >= 50 and r >= g + 25 and r >= b + 25


class EditorLayout:
    """The editor's size and the bounds of what the checks look at, in editor pixels."""

    def __init__(self, preset):
        self.preset = preset
        self.s = SCALES[preset] if preset in (0, 1, 2) else 1.0
        s = self.s
        self.width, self.height = round(700 * s), round(400 * s)
        sc = self.scaled
        width, height = self.width, self.height

        # Matrix band, the grid in it and the panel right of the grid.
        matrix = (0, sc(70), width, sc(66))
        e = min(max(s, 1.0), 2.0)
        gap, grid_x, grid_y = 2 * e, matrix[0] + 6 * e, matrix[1] + 4 * e
        grid_h = max(0.0, matrix[3] - 8 * e)
        cell_h = max(1.0, (grid_h - 6 * gap) / 5)
        cell_w = 1.62 * cell_h
        grid_w = 12 * (cell_w + gap) + gap
        available = max(1.0, max(0, matrix[2]) - 6 * e)
        if grid_w > available:
            cell_w = max(1.0, (available - 13 * gap) / 12)
            grid_w = 12 * (cell_w + gap) + gap
        panel_right = round(grid_x + grid_w - gap) + 2 * round(5 * e) + round(31 * e) + max(round(40 * e), round(116 * e))
        self.matrix = matrix
        self.grid = {'x': grid_x, 'y': grid_y, 'cell_w': cell_w, 'cell_h': cell_h, 'gap': gap, 'stroke': max(1, round(e))}

        # The velocity-curve panel right of the buttons beside the grid, the indicator strip's
        # eight cells right of it, the scope below the matrix band.
        curve_x = round(grid_x + grid_w - gap) + 2 * round(5 * e) + round(31 * e)
        curve_w = round(116 * e)
        self.velocity_curve = (curve_x, matrix[1] + round(6 * e), curve_w, max(round(40 * e), matrix[3] - round(12 * e)))
        strip_x = curve_x + curve_w + sc(5)
        strip_w = max(sc(120), width - (curve_x + curve_w) - sc(16))
        strip_gap = sc(4)
        cell_width = max(sc(30), (strip_w - 3 * strip_gap) // 4)
        cell_height = max(sc(16), (sc(54) - strip_gap) // 2)

        def indicator(column, row):
            return (strip_x + column * (cell_width + strip_gap), matrix[1] + sc(6) + row * (cell_height + strip_gap),
                    cell_width, cell_height)
        self.indicator_cells = {'RR MODE': indicator(0, 0), 'RR RESET': indicator(1, 0), 'PHASE': indicator(2, 0),
                                'LINK': indicator(3, 0), 'HPF': indicator(0, 1), 'LPF': indicator(1, 1),
                                'WAVE': indicator(2, 1), 'NAME': indicator(3, 1)}
        self.scope = (0, matrix[1] + matrix[3], width, max(1, height - matrix[1] - matrix[3] - sc(128)))

        # Header buttons are as wide as an indicator cell.
        strip_w = max(sc(120), width - panel_right - sc(16))
        cell = max(sc(30), (strip_w - 3 * sc(4)) // 4)
        header_y, header_h = sc(24), sc(23)
        samples_x = width - cell - sc(38)
        link_x = samples_x - sc(4) - cell
        self.samples = (samples_x, header_y, cell, header_h)
        self.link = (link_x, header_y, cell, header_h)
        self.live_mode = (link_x - sc(4) - sc(23), header_y, sc(23), sc(23))

        # Buttons beside the grid, one per matrix row.
        column_x = round(grid_x + grid_w - gap) + sc(5)
        column_w = sc(31)
        row_h = round(cell_h)
        row_y = [round(grid_y + gap + r * (cell_h + gap)) for r in range(5)]
        k = round(min(s, 2.0))
        v_w = min(column_w, (column_w - k) // 2)
        r_x = column_x + v_w + min(column_w - v_w, k)
        slot_w = max(1, (column_w - 3 * k) // 4)
        self.side_buttons = {
            'TRIM': (column_x, row_y[0], column_w, row_h),
            'UNDO': (column_x, row_y[1], column_w, row_h),
            'AUTO': (column_x, row_y[2], column_w, row_h),
            'V': (column_x, row_y[3], v_w, row_h),
            'R': (r_x, row_y[3], column_x + column_w - r_x, row_h),
        }
        left = column_x
        for slot in range(4):
            self.side_buttons['slot %d' % (slot + 1)] = (left, row_y[4], slot_w, row_h)
            left += slot_w + k

        # The knob row.
        first = max(0, width - 2 * sc(24)) // 14 + sc(24)
        box = sc(73)
        spacing = (box // 2 - first - sc(16) - box + (width - sc(6) - sc(46))) / 6.0
        self.knobs = {}
        for i, name in enumerate(KNOBS):
            centre = round(first + i * spacing)
            self.knobs[name] = (centre - box // 2, height - box // 2 - sc(68), box, box)

        out = self.knobs['output']
        self.meters = (width - sc(6) - sc(46) - sc(9), out[1] + out[3] // 2 - sc(108) // 2, sc(46), sc(108))

        self.logo = self.scaled_rect(17, 11, 156, 46)
        self.ui_scale_button = (width - sc(10), height - sc(10), sc(8), sc(8))

        # Points of plain artwork: the header between the logo and the buttons, the knob deck
        # between the first two knobs, and the deck right of the last label.
        input_box, threshold_box = self.knobs['input'], self.knobs['threshold']
        deck_y = input_box[1] + input_box[3] // 2
        self.background_points = [
            (sc(300), sc(40)),
            ((input_box[0] + input_box[2] + threshold_box[0]) // 2, deck_y),
            (sc(20), height - sc(8)),
        ]

    def cell_rect(self, layer, round_robin):
        """A matrix cell as floats (x, y, width, height): layers are columns, round robin 1 on top."""
        g = self.grid
        return (g['x'] + g['gap'] + layer * (g['cell_w'] + g['gap']),
                g['y'] + g['gap'] + round_robin * (g['cell_h'] + g['gap']), g['cell_w'], g['cell_h'])

    def cell_centre(self, layer, round_robin):
        x, y, w, h = self.cell_rect(layer, round_robin)
        return int(x + w / 2), int(y + h / 2)

    def cell_probe(self, layer, round_robin):
        """A point 3 px inside the cell's left edge at its middle height: clear of its edge line
        and of its marks at every scale, where it shows its glow and body colour."""
        x, y, w, h = self.cell_rect(layer, round_robin)
        return math.floor(x) + 3 if self.s >= 2 else math.floor(x) + 2, round(y + h / 2)

    def boundary_x(self, k):
        """The left edge of column k: the velocity-range bar's ends snap to these."""
        return self.cell_rect(k, 0)[0]

    def range_bar_y(self):
        """The pixel row of the velocity-range bar over the grid's top edge."""
        return round(self.grid['y']) - self.grid['stroke'] // 2 - (1 if self.grid['stroke'] % 2 == 0 else 0)

    def scaled(self, value):
        return round(value * min(self.s, 2.0))

    def scaled_rect(self, x, y, w, h):
        s = self.s
        left, top = math.floor(x * s), math.floor(y * s)
        return left, top, math.ceil((x + w) * s) - left, math.ceil((y + h) * s) - top

    def knob_value_box(self, name, inset=0):
        """The box of the value text in a knob (34 x 16 base units about its centre), less inset units."""
        x, y, w, h = self.knobs[name]
        c = min(max(self.s, 1.0), 2.0)
        cx, cy = x + w / 2.0, y + h / 2.0
        half_w, half_h = (17 - inset) * c, (8 - inset) * c
        return int(cx - half_w), int(cy - half_h), int(2 * half_w), int(2 * half_h)

    def centre_of(self, bounds):
        x, y, w, h = bounds
        return x + w // 2, y + h // 2


_artwork_cache = {}


def artwork_colour(layout, x, y):
    """The artwork's colour under editor pixel x, y, with the artwork stretched over the editor."""
    if layout.preset not in _artwork_cache:
        _artwork_cache[layout.preset] = subprocess.run(
            ['convert', ARTWORK, '-resize', '%dx%d!' % (layout.width, layout.height), '-depth', '8', 'rgb:-'],
            check=True, capture_output=True).stdout
    pixels = _artwork_cache[layout.preset]
    offset = 3 * (y * layout.width + x)
    return (pixels[offset] << 16) | (pixels[offset + 1] << 8) | pixels[offset + 2]


def count(shot, left, top, bounds, predicate):
    x, y, w, h = bounds
    area = shot.crop(left + x, top + y, w, h)
    return sum(1 for row in range(area.height) for column in range(area.width)
               if predicate(area.pixel(column, row)))


def probe_failures(shot, left, top, layout, hovered_knob=None):
    """What an editor at left, top of the screen does not show where its layout puts it. With
    hovered_knob, that knob shows its value text and no other knob does."""
    failures = []
    s2 = layout.s * layout.s

    def expect(condition, message):
        if not condition:
            failures.append(message)

    for x, y in layout.background_points:
        seen = shot.pixel(left + x, top + y)
        expected = artwork_colour(layout, x, y)
        expect(xtest.colour_near(seen, expected, 4),
               'background at %d,%d: %s, expected %06x' % (x, y, seen, expected))

    gold_logo = count(shot, left, top, layout.logo, lambda c: xtest.colour_near(c, LOGO_GOLD, 40))
    expect(gold_logo >= 400 * s2, 'logo: %d gold pixels in its box, expected at least %d' % (gold_logo, 400 * s2))

    # A knob at its lowest value shows little more than its pointer and its faint track.
    for name, bounds in layout.knobs.items():
        arc = count(shot, left, top, bounds, is_warm)
        expect(arc >= 25 * layout.s, 'knob %s: %d pixels of its arcs and pointer, expected at least %d'
               % (name, arc, 25 * layout.s))

    if hovered_knob is not None:
        for name in layout.knobs:
            inner = layout.knob_value_box(name, inset=0 if name == hovered_knob else 5)
            text = count(shot, left, top, inner, lambda c: xtest.colour_near(c, TEXT_GOLD, 45))
            if name == hovered_knob:
                expect(text >= 8 * s2, 'knob %s under the mouse: %d pixels of value text' % (name, text))
            else:
                expect(text == 0, 'knob %s not under the mouse shows %d pixels of value text' % (name, text))

    for what, bounds in (('SAMPLES', layout.samples), ('LINK', layout.link)):
        lettering = count(shot, left, top, bounds, lambda c: is_gold(c, 130))
        expect(lettering >= 25 * s2, '%s button: %d pixels of bright gold' % (what, lettering))
    live = count(shot, left, top, layout.live_mode, lambda c: is_gold(c, 45))
    expect(live >= 15 * s2, 'Live Mode button: %d pixels of its symbol and outline' % live)

    # Every button beside the grid stands out from the panel behind it; those drawn at full
    # strength with nothing loaded (AUTO, V and the active slot 1) in the active slot's red.
    for what, bounds in layout.side_buttons.items():
        x, y, w, h = bounds
        behind = artwork_colour(layout, x + w // 2, y + h // 2)
        marked = count(shot, left, top, bounds, lambda c: not xtest.colour_near(c, behind, 10))
        expect(marked >= w, '%s button: %d pixels stand out from the panel' % (what, marked))
        if what in ('AUTO', 'V', 'slot 1'):
            red = count(shot, left, top, bounds, is_red)
            expect(red >= w + h, '%s button: %d red pixels (the active slot\'s accent)' % (what, red))

    # The indicator cells and the velocity-curve panel by their blue-grey borders; the scope by its
    # dark blue ground (the trigger band and the threshold lines cross it, so only most of it).
    for what, bounds in list(layout.indicator_cells.items()) + [('VEL CURVE', layout.velocity_curve)]:
        x, y, w, h = bounds
        border = count(shot, left, top, (x, y, w, h), lambda c: is_panel_border(c))
        expect(border >= w + h, '%s: %d pixels of its border' % (what, border))
    x, y, w, h = layout.scope
    ground = count(shot, left, top, (x + w // 4, y + 2, w // 2, h // 8),
                   lambda c: xtest.colour_near(c, SCOPE_GROUND, 6))
    expect(ground >= w * h // 64, 'scope: %d pixels of its ground' % ground)

    return failures


def gone_failures(shot, left, top, layout, desktop=0x000000):
    """Where a closed editor's area still shows anything but the desktop."""
    return ['%d,%d: %s' % (x, y, shot.pixel(left + x, top + y))
            for x, y in layout.background_points
            if not xtest.colour_near(shot.pixel(left + x, top + y), desktop, 0)]
