#!/usr/bin/env python3
"""Kestorpad's LINK popup, instance-name editor, tooltips and about overlay, worked out from the
editor's 700 x 400 layout and visited as a person visits them: real X input (xdotool) and checks
of X-server screenshots at the places the layout gives.

    layout = LinkLayout(preset)
    visit_link_overlays(desktop, window, layout, shot_pattern)   # raises xtest.XTestError

`window` is an editor window as kpadhost play reports it ({'x': ..., 'y': ...}); the editor's
processor may have other instances beside it. The visit leaves the editor as it found it: the
popup closed with the link selection unchanged, the name unchanged, no overlay up, the mouse
resting on a spot that has no tooltip.
"""
import time

import kestorpad_editor_probes as probes
import xtest

POPUP_FILL = 0xf2e8d1        # the popup panel, at alpha 0x36
MARK_GOLD = 0xd5bf7a         # a marked row's box
BUBBLE_FILL = 0x171612       # the tooltip bubble
ABOUT_FILL = 0xf2e8d1        # the about panel, at alpha 0x2e
CREAM = 0xf6f1e2             # light text
TOOLTIP_WAIT_S = 1.8         # 91 ticks of 16 ms, and a margin for a loaded machine


def over(background, colour, alpha):
    """An RGB colour drawn at alpha (0..255) over an RGB background."""
    def channel(shift):
        b, c = (background >> shift) & 0xff, (colour >> shift) & 0xff
        return round(b + (c - b) * alpha / 255.0)
    return (channel(16) << 16) | (channel(8) << 8) | channel(0)


class LinkLayout(probes.EditorLayout):
    """The editor's layout plus what the LINK popup, the NAME cell, the tooltips and the about
    overlay use, in editor pixels."""

    def __init__(self, preset):
        super().__init__(preset)
        s, sc = self.s, self.scaled
        width, height = self.width, self.height
        self.c = min(max(s, 1.0), 2.0)

        # Indicator strip: right of the velocity-curve panel, two rows of four cells.
        e = self.c
        matrix_y, matrix_h = sc(70), sc(66)
        gap, grid_x, grid_y = 2 * e, 6 * e, matrix_y + 4 * e
        cell_h = max(1.0, (max(0.0, matrix_h - 8 * e) - 6 * gap) / 5)
        cell_w = 1.62 * cell_h
        grid_w = 12 * (cell_w + gap) + gap
        available = max(1.0, width - 6 * e)
        if grid_w > available:
            cell_w = max(1.0, (available - 13 * gap) / 12)
            grid_w = 12 * (cell_w + gap) + gap
        panel_right = round(grid_x + grid_w - gap) + 2 * round(5 * e) + round(31 * e) + max(round(40 * e), round(116 * e))
        strip = (panel_right + sc(5), matrix_y + sc(6), max(sc(120), width - panel_right - sc(16)), sc(54))
        cw = max(sc(30), (strip[2] - 3 * sc(4)) // 4)
        ch = max(sc(16), (strip[3] - sc(4)) // 2)
        self.name_cell = (strip[0] + 3 * (cw + sc(4)), strip[1] + ch + sc(4), cw, ch)
        self.link_cell = (strip[0] + 3 * (cw + sc(4)), strip[1], cw, ch)

        # The matrix band and the scope under it: the about overlay's area.
        scope_y = matrix_y + matrix_h
        self.overlay = (0, matrix_y, width, scope_y + max(1, height - scope_y - sc(128)) - matrix_y)

    def popup(self, others):
        """The LINK popup's panel with `others` other instances (at most 12 rows show)."""
        x, y, w, h = self.link
        rows = min(max(others + 1, 1), 12)
        return x, y + h + self.scaled(4), w, 2 * self.scaled(6) + rows * round(20 * self.c)

    def popup_row(self, row):
        """Row r of the popup list (0 is NONE)."""
        x, y, w, _ = self.popup(row)
        inset = self.scaled(3)
        height = round(20 * self.c)
        return x + inset, y + inset + row * height, w - 2 * inset, height

    def mark_point(self, row):
        """The middle of a row's mark box, gold when the row is marked."""
        x, y, _, h = self.popup_row(row)
        inset = round(5 * self.c)
        box_w = round(22 * self.c) - 2 * inset
        return x + inset + box_w // 2, y + h // 2

    def about_panel_point(self):
        """A point of the about panel left of its rows of text."""
        x, y, w, h = self.overlay
        return x + round(32 * self.s) + self.scaled(8), y + h - round(22 * self.s) - self.scaled(8)


def popup_marks(shot, left, top, layout, rows):
    """Which of the popup's first `rows` rows show a marked box."""
    return [xtest.colour_near(shot.pixel(left + px, top + py), MARK_GOLD, 40)
            for px, py in (layout.mark_point(r) for r in range(rows))]


def text_extent(shot, left, top, bounds, predicate):
    """The width from the leftmost to the rightmost pixel in bounds that predicate accepts (0: none)."""
    x, y, w, h = bounds
    columns = [cx for cx in range(w) for cy in range(h) if predicate(shot.pixel(left + x + cx, top + y + cy))]
    return max(columns) - min(columns) + 1 if columns else 0


def link_button_text_width(shot, left, top, layout):
    """The width of the LINK button's lettering (bright gold over the dark header)."""
    return text_extent(shot, left, top, layout.link, lambda c: probes.is_gold(c, 130))


def _check(desktop, pattern, step, check, what, timeout=10):
    try:
        return desktop.wait_for_screen(check, pattern % step + '-%02d.png', timeout)
    except xtest.XTestError as e:
        raise xtest.XTestError('%s: %s' % (what, e))


class OverlayVisit:
    """One editor's overlays visited step by step (each step leaves the editor as it found it)."""

    def __init__(self, desktop, window, layout, pattern, others=0):
        self.desktop, self.layout, self.pattern, self.others = desktop, layout, pattern, others
        self.left, self.top = window['x'], window['y']

    def at(self, bounds):
        x, y = self.layout.centre_of(bounds)
        return self.left + x, self.top + y

    def pixel(self, shot, point):
        return shot.pixel(self.left + point[0], self.top + point[1])

    def check(self, step, check, what, timeout=10):
        return _check(self.desktop, self.pattern, step, check, what, timeout)

    def link_popup(self):
        """The LINK popup opens under its button with NONE marked and closes on a second click."""
        layout = self.layout
        px, py, pw, _ = layout.popup(self.others)
        row = layout.popup_row(0)
        probe = (px + pw - layout.scaled(8), row[1] + row[3] // 2)   # right of NONE's text, over the header
        before = probes.artwork_colour(layout, *probe)

        def marked(shot):
            return popup_marks(shot, self.left, self.top, layout, 1)[0]

        self.desktop.click(*self.at(layout.link))
        self.check('popup', lambda shot: [f for f in (
            None if marked(shot) else 'NONE not marked',
            None if not xtest.colour_near(self.pixel(shot, probe), before, 8) else 'popup panel not drawn') if f],
            'LINK popup opened')
        self.desktop.click(*self.at(layout.link))
        self.check('popup-closed', lambda shot: [] if not marked(shot) and xtest.colour_near(self.pixel(shot, probe), before, 4)
                   else ['popup still shown'], 'LINK popup closed')

    def name_editor(self):
        """The NAME cell opens the name editor over it; Escape drops what was typed."""
        layout = self.layout
        nx, ny, nw, nh = layout.name_cell
        value_area = (nx, ny + nh // 3, nw, nh - nh // 3)

        def typed(shot):
            return text_extent(shot, self.left, self.top, value_area, lambda c: xtest.colour_near(c, CREAM, 60))

        self.desktop.click(*self.at(layout.name_cell))
        time.sleep(0.15)
        self.desktop.type_text('Temp')
        self.check('name', lambda shot: [] if typed(shot) > 0 else ['no typed text over the NAME cell'], 'name editor open')
        self.desktop.key('Escape')
        self.check('name-closed', lambda shot: [] if typed(shot) == 0 else ['typed text still shown'], 'name editor closed')

    def tooltip(self):
        """After 1.5 s on the SAMPLES button its tooltip bubble shows below it; it goes with the mouse."""
        layout = self.layout
        sx, sy, _, sh = layout.samples
        point = (sx + layout.scaled(10), sy + sh + round(7 * layout.c) + layout.scaled(3))
        self.desktop.move(*self.at(layout.samples))
        time.sleep(TOOLTIP_WAIT_S)
        self.check('tooltip', lambda shot: [] if xtest.colour_near(self.pixel(shot, point), BUBBLE_FILL, 3)
                   else ['no bubble under SAMPLES: %s' % (self.pixel(shot, point),)], 'tooltip bubble shown')
        self.desktop.move(self.left + layout.scaled(300), self.top + layout.scaled(40))
        self.check('tooltip-gone', lambda shot: [] if not xtest.colour_near(self.pixel(shot, point), BUBBLE_FILL, 3)
                   else ['the bubble stays'], 'tooltip bubble hidden')

    def about_overlay(self):
        """The logo opens the about overlay; a click anywhere closes it."""
        layout = self.layout
        point = layout.about_panel_point()
        expected = over(probes.artwork_colour(layout, *point), ABOUT_FILL, 0x2e)
        self.desktop.click(*self.at(layout.logo))
        self.check('about', lambda shot: [] if xtest.colour_near(self.pixel(shot, point), expected, 4)
                   else ['about panel at %d,%d: %s, expected %06x' % (point + (self.pixel(shot, point), expected))],
                   'about overlay shown')
        self.desktop.click(self.left + point[0], self.top + point[1])
        self.check('about-closed', lambda shot: [] if not xtest.colour_near(self.pixel(shot, point), expected, 2)
                   else ['about panel still shown'], 'about overlay closed')

    def park_mouse(self):
        self.desktop.move(self.left + self.layout.width // 2, self.top + self.layout.height - 2)


def visit_link_overlays(desktop, window, layout, pattern, others=0):
    """Opens and closes the LINK popup, the name editor, a tooltip and the about overlay of one
    editor, checking each on the screen. `pattern` names screenshots ('dir/visit-%s')."""
    visit = OverlayVisit(desktop, window, layout, pattern, others)
    visit.link_popup()
    visit.name_editor()
    visit.tooltip()
    visit.about_overlay()
    visit.park_mouse()
