#!/usr/bin/env python3
"""Kestorpad's sample matrix in our host, used as a person uses it: the plug-in restored from a
project (a state file) at x2, a drum loop playing through it at real-time pace, edits made by
real X input (clicks, double clicks, Alt and Ctrl, drags), what is seen read from X-server
screenshots at the cells' positions, and what a host sees of each edit from kpadhost's events:
each edit marks the project modified exactly once, selecting a slot and restoring mark nothing.

Usage: kestorpad_matrix_host_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import math
import os
import struct
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_editor_probes  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
import xdnd  # noqa: E402
import xtest  # noqa: E402
from kpadhost_play import JUCE_BASE64  # noqa: E402

LAYOUT = kestorpad_editor_probes.EditorLayout(2)
SCREEN = (1440, 830)
ORIGIN = (10, 10)
CELL_BACKGROUND = (0x06, 0x08, 0x0c)
GOLD = (0xd5, 0xbf, 0x7a)
DARK_RED = (0x8f, 0x2f, 0x2f)
MISSING_RED = (0xe0, 0x5b, 0x45)
KIT_SIZE = 12                 # slot 1: one untagged hit per layer, softest first
QUIET_SECONDS = 0.6           # how long an edit that marks nothing is watched
MATRIX_BAND_HEIGHT = LAYOUT.scaled(150)   # the header and the matrix


# ---------------------------------------------------------------------------------------------
# A project as a host keeps it: the plug-in's chunk (JUCE binary XML) inside the host's state

def juce_base64_encode(data):
    value, count = int.from_bytes(data, 'little'), (len(data) * 8 + 5) // 6
    return '%d.%s' % (len(data), ''.join(JUCE_BASE64[(value >> (6 * i)) & 63] for i in range(count)))


def binary_xml(text):
    body = text.encode('utf-8')
    return b'VC2!' + struct.pack('<I', len(body) + 1) + body + b'\0'


def cell_xml(path, layer, round_robin, missing=False):
    name = os.path.basename(path)
    return ('<cell col="%d" row="%d" enabled="1" source="2" path="%s" fileName="%s" missing="%d" peak="0.5" '
            'rms="0.1" sampleRate="48000" channels="1" lengthSamples="4800" lengthSeconds="0.1" startOffset="0" '
            'invertPolarity="0"/>' % (layer, round_robin, path, name, 1 if missing else 0))


def write_project(path, slots):
    """A host state file whose plug-in state holds slots {index: [(path, layer, round robin, missing)]}."""
    elements = []
    for index in range(4):
        cells = ''.join(cell_xml(*c) for c in slots.get(index, []))
        elements.append('<slot index="%d" mode="0" priority="0" velocityRangeStart="0" velocityRangeEnd="1" '
                        'muted="0"><state name="auto">%s</state><state name="manual"/></slot>' % (index, cells))
    plugin = ('<PARAMETERS sampleAutoTrim="0" sampleAutoPhase="0" matrixStateVersion="4">'
              '<matrixState activeSlot="0">%s</matrixState></PARAMETERS>' % ''.join(elements))
    host = '<VST3PluginState><IComponent>%s</IComponent></VST3PluginState>' % juce_base64_encode(binary_xml(plugin))
    with open(path, 'wb') as f:
        f.write(binary_xml(host))


def write_hit(path, level):
    """A 0.1 s mono kick-like hit at 48 kHz, 16 bit."""
    frames = [int(32767 * level * math.exp(-i / 900.0) * math.sin(2 * math.pi * 60.0 * i / 48000.0))
              for i in range(4800)]
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(48000)
        w.writeframes(struct.pack('<%dh' % len(frames), *frames))


# ---------------------------------------------------------------------------------------------
# What a screenshot shows of a cell

def towards(pixel, colour):
    """How far a pixel has gone from the cell background toward colour, channel by channel."""
    return [(p - b) / float(c - b) for p, b, c in zip(pixel, CELL_BACKGROUND, colour)]


def has_hue(pixel, colour, at_least=0.2):
    t = towards(pixel, colour)
    return min(t) >= at_least and max(t) - min(t) <= 0.08


def brightness(pixel):
    return sum(pixel)


class MatrixInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.render_loop()

        # Slot 1: twelve hits, one per layer. Slot 2: three, the middle one gone from the disk.
        kit = os.path.join(cls.work, 'kit')
        os.makedirs(kit)
        cls.kit = [os.path.join(kit, 'hit%02d.wav' % n) for n in range(KIT_SIZE)]
        for n, path in enumerate(cls.kit):
            write_hit(path, 0.2 + 0.06 * n)
        second = [os.path.join(kit, 'tom%d.wav' % n) for n in range(3)]
        for n, path in enumerate(second):
            write_hit(path, 0.3 + 0.2 * n)
        os.remove(second[1])
        cls.extra = [os.path.join(kit, 'new%d.wav' % n) for n in range(2)]
        for n, path in enumerate(cls.extra):
            write_hit(path, 0.15 + 0.5 * n)

        cls.project = os.path.join(cls.work, 'project.state')
        write_project(cls.project, {0: [(p, n, 0, False) for n, p in enumerate(cls.kit)],
                                    1: [(p, n, 0, not os.path.exists(p)) for n, p in enumerate(second)]})

    def start_host(self, name, seconds=120):
        self.host = self.start_kpadhost(name, '--instances', 1, '--in', self.loop, '--state-in', '1:' + self.project,
                                        '--window-origin', '%d,%d' % ORIGIN, '--seconds', seconds, preset=2)
        self.window = self.host.wait_event('playing')['windows'][0]
        self.assertEqual((self.window['width'], self.window['height']), (LAYOUT.width, LAYOUT.height))
        return self.host

    # Screen ------------------------------------------------------------------------------

    def screen(self, x, y):
        """Screen position of editor pixel x, y."""
        return self.window['x'] + x, self.window['y'] + y

    def shot(self):
        """The editor's top part down to below the matrix, in editor coordinates."""
        return self.x.grab(self.window['x'], self.window['y'], LAYOUT.width, MATRIX_BAND_HEIGHT)

    def cell_pixel(self, shot, layer, round_robin):
        return shot.pixel(*LAYOUT.cell_probe(layer, round_robin))

    def wait_for_cells(self, check, what, timeout=10):
        """Looks until check(cell) finds nothing wrong; cell(layer, rr) is a probe's colour. On
        failure the last look is saved beside the host's log."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.shot()
            wrong = check(lambda layer, rr: self.cell_pixel(shot, layer, rr))
            if not wrong:
                return shot
            if time.monotonic() > deadline:
                self.shots += 1
                path = os.path.join(self.host.work_dir, 'failed-%02d.png' % self.shots)
                shot.save(path)
                self.fail('%s: %s (screen %s)' % (what, '; '.join(wrong), path))
            time.sleep(0.05)

    def expect_cells(self, filled, empty, what):
        """The cells in `filled` show a layer colour, those in `empty` the bare cell background."""
        def check(cell):
            wrong = ['(%d, %d) %s should be filled' % (l, r, cell(l, r)) for l, r in filled
                     if brightness(cell(l, r)) < brightness(CELL_BACKGROUND) + 40]
            wrong += ['(%d, %d) %s should be empty' % (l, r, cell(l, r)) for l, r in empty
                      if not xtest.colour_near(cell(l, r), CELL_BACKGROUND, 3)]
            return wrong
        self.wait_for_cells(check, what)

    # Input -------------------------------------------------------------------------------

    def click_at(self, point, modifiers=(), count=1):
        self.x.click(*self.screen(*point), modifiers=modifiers, count=count)

    def drag(self, start, end, modifiers=()):
        self.x.drag(*self.screen(*start), *self.screen(*end), modifiers=modifiers)

    def double_click_slot(self, name):
        """A double click on a slot button. The button times its two clicks on the editor's
        clock as it handles them: on a slow (sanitizer) build a busy message thread may handle the
        second too late, and then the two were only two selections, so the double click is
        given once more."""
        before = self.marks()
        for attempt in range(3):
            self.click_at(self.button(name), count=2)
            try:
                xtest.wait_until(lambda: self.marks() > before, 3, what='%s double-clicked' % name)
                return
            except xtest.XTestError:
                time.sleep(0.5)

    def button(self, name):
        return LAYOUT.centre_of(LAYOUT.side_buttons[name])

    # Marks -------------------------------------------------------------------------------

    def marks(self):
        return len(self.host.events_named('state_changed'))

    def expect_marks(self, action, expected, what):
        """Runs action and expects exactly `expected` state changes from it, and no more after."""
        before = self.marks()
        action()
        deadline = time.monotonic() + 10
        while self.marks() < before + expected and time.monotonic() < deadline:
            time.sleep(0.02)
        # Watching for a second mark also lets the double-click time pass before the next action.
        time.sleep(QUIET_SECONDS if expected == 0 else 0.5)
        self.assertEqual(self.marks() - before, expected, what)

    def gestures(self):
        return len(self.host.events_named('gesture_begin'))

    # Tests -------------------------------------------------------------------------------

    def test_a_restored_kit_flashes_with_the_loop_and_every_edit_marks_the_project_once(self):
        host = self.start_host('edits')
        every_cell = [(layer, rr) for rr in range(5) for layer in range(12)]
        first_row = [(layer, 0) for layer in range(KIT_SIZE)]
        self.expect_cells(first_row, [c for c in every_cell if c[1] > 0], 'the restored kit, one hit per layer')
        shot = self.shot()
        self.assertTrue(has_hue(self.cell_pixel(shot, 0, 0), GOLD), 'softest layer %s' % (self.cell_pixel(shot, 0, 0),))
        self.assertTrue(has_hue(self.cell_pixel(shot, 11, 0), DARK_RED), 'loudest layer %s' % (self.cell_pixel(shot, 11, 0),))
        self.assertEqual(self.marks(), 0, 'restoring the project marks nothing')

        # The loop's hits flash the cells they play, at the cells' own places.
        seen = {cell: [] for cell in first_row}
        started = time.monotonic()
        while time.monotonic() - started < 2.5:
            shot = self.shot()
            for cell in first_row:
                seen[cell].append(brightness(self.cell_pixel(shot, *cell)))
            time.sleep(0.02)
        flashed = [cell for cell, values in seen.items() if max(values) - min(values) >= 60]
        self.assertTrue(flashed, 'no cell flashed during 2.5 s of the loop: %s' % seen)

        by_round_robin = [(k // 5, k % 5) for k in range(KIT_SIZE)]
        gestures = self.gestures()
        steps = [
            ('select slot 2', lambda: self.click_at(self.button('slot 2')), 0,
             lambda: self.wait_for_cells(lambda cell: [] if has_hue(cell(1, 0), MISSING_RED, 0.1) else
                                         ['(1, 0) %s is not the missing red' % (cell(1, 0),)], 'slot 2 with its missing cell')),
            ('select slot 1', lambda: self.click_at(self.button('slot 1')), 0,
             lambda: self.expect_cells(first_row, [(0, 1)], 'slot 1 shown again')),
            ('audition a cell', lambda: self.click_at(LAYOUT.cell_centre(3, 0)), 0, None),
            ('mute slot 1 by a double click', lambda: self.double_click_slot('slot 1'), 1,
             lambda: self.wait_for_cells(lambda cell: [] if brightness(cell(0, 0)) < 0.6 * resting
                                         else ['(0, 0) %s is not dimmed' % (cell(0, 0),)], 'slot 1 muted')),
            ('unmute it', lambda: self.double_click_slot('slot 1'), 1,
             lambda: self.wait_for_cells(lambda cell: [] if brightness(cell(0, 0)) > 0.8 * resting
                                         else ['(0, 0) %s is still dimmed' % (cell(0, 0),)], 'slot 1 unmuted')),
            ('round robins first (R)', lambda: self.click_at(self.button('R')), 1,
             lambda: self.expect_cells(by_round_robin, [(5, 0), (11, 0)], 'laid out round robins first')),
            ('velocity first (V)', lambda: self.click_at(self.button('V')), 1,
             lambda: self.expect_cells(first_row, [(0, 1)], 'laid out layers first')),
            ('Alt+click clears the slot', lambda: self.click_at(LAYOUT.cell_centre(5, 0), modifiers=['alt']), 1,
             lambda: self.expect_cells([], every_cell, 'slot 1 cleared')),
            ('UNDO', lambda: self.click_at(self.button('UNDO')), 1,
             lambda: self.expect_cells(first_row, [(0, 1)], 'slot 1 back')),
            ('drag the range start two layers right',
             lambda: self.drag((round(LAYOUT.boundary_x(0)) + 1, LAYOUT.range_bar_y()),
                               (round(LAYOUT.boundary_x(2)) + 1, LAYOUT.range_bar_y())), 1,
             lambda: self.wait_for_cells(lambda cell: [] if brightness(cell(1, 0)) < 0.6 * resting_one
                                         else ['(1, 0) %s is not dimmed out of range' % (cell(1, 0),)], 'layers 1 and 2 out of range')),
            ('manual mapping (AUTO)', lambda: self.click_at(self.button('AUTO')), 1, None),
            # Layers 0 to 2 are out of the range now: the hand edits stay right of them.
            ('move a cell into an empty one', lambda: self.drag(LAYOUT.cell_centre(4, 0), LAYOUT.cell_centre(6, 2)), 1,
             lambda: self.expect_cells([(6, 2)], [(4, 0)], 'cell moved')),
            ('swap two cells', lambda: self.drag(LAYOUT.cell_centre(6, 2), LAYOUT.cell_centre(5, 0)), 1,
             lambda: self.expect_cells([(6, 2), (5, 0)], [(4, 0)], 'cells swapped')),
            ('copy a cell with Ctrl', lambda: self.drag(LAYOUT.cell_centre(7, 0), LAYOUT.cell_centre(7, 3), modifiers=['ctrl']), 1,
             lambda: self.expect_cells([(7, 0), (7, 3)], [(4, 0)], 'cell copied')),
            ('switch a cell off by a double click', lambda: self.click_at(LAYOUT.cell_centre(8, 0), count=2), 1,
             lambda: self.wait_for_cells(lambda cell: [] if brightness(cell(8, 0)) < 0.8 * brightness(cell(9, 0))
                                         else ['(8, 0) %s is not shaded' % (cell(8, 0),)], 'cell switched off')),
            ('switch it on again', lambda: self.click_at(LAYOUT.cell_centre(8, 0), count=2), 1, None),
            ('Alt+click clears one cell in manual mapping', lambda: self.click_at(LAYOUT.cell_centre(10, 0), modifiers=['alt']), 1,
             lambda: self.expect_cells([(9, 0), (11, 0)], [(10, 0)], 'one cell cleared')),
            ('automatic mapping (MAN)', lambda: self.click_at(self.button('AUTO')), 1, None),
            ('AUTO TRIM reloads the slot', lambda: self.click_at(self.button('TRIM')), 1, None),
        ]

        resting = min(seen[(0, 0)])   # between flashes
        resting_one = min(seen[(1, 0)])
        for what, action, expected, check in steps:
            self.expect_marks(action, expected, what)
            if check is not None:
                check()

        # The range drag is no parameter gesture.
        self.assertEqual(self.gestures(), gestures)

        # Files dragged in from a file manager. It drops on the top-level window under the
        # pointer, the host's: kpadhost does not pass drops on, so the editor sees nothing.
        # Delivered to the plug-in's own window, which is XDND-aware, the files load.
        at = self.screen(*LAYOUT.cell_centre(9, 2))
        source = xdnd.XdndSource(self.x.name)
        self.addCleanup(source.close)
        top, own = source.toplevel_target(*at), source.deepest_target(*at)
        self.assertEqual(top.id, self.window['window_id'])
        self.assertNotEqual(own.id, top.id)
        self.expect_marks(lambda: self.assertTrue(source.drop(top, *at, self.extra)['finished']), 0,
                          'a drop on the host window')
        # Eleven samples are left, one a layer; layers 0 and 1 lie outside the range, shaded.
        self.expect_cells([(layer, 0) for layer in range(2, 11)], [(11, 0), (2, 1)], 'nothing dropped into the slot')
        self.expect_marks(lambda: self.assertTrue(source.drop(own, *at, self.extra)['finished']), 1,
                          'a drop on the editor\'s window')
        self.expect_cells([(k // 2, k % 2) for k in range(4, 13)], [(6, 1), (7, 0), (2, 2)],
                          'thirteen samples, two round robins a layer')

        total = self.marks()
        report = host.stop()
        self.assertEqual(report['instances'][0]['state_changes'], total)


if __name__ == '__main__':
    host_case.main(MatrixInHost, __doc__)
