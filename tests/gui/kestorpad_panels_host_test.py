#!/usr/bin/env python3
"""Kestorpad's detection scope, meters, indicator strip and velocity-curve panel in our host under
Xvfb, as a person meets them:
  - a drum track with a kit plays through the plug-in at real-time pace: the scope shows the
    trigger band, the threshold lines where "detail" puts them, hit markers and, after a click on
    LEVELING, the strength and velocity lines; the input meter holds the track's peak in its
    segment and both meters move;
  - clicks and drags on the strip and the curve, by X input, reach the host as one gesture each
    (RR MODE, RR RESET, PHASE, LINK switching linking off, HPF reset and drag, curve reset and
    drag; WAVE nothing) and leave the values a person expects in the saved project;
  - with nothing playing, the host's own changes of PHASE and HPF show on the strip.
What is seen comes from X-server screenshots, probed where the editor's layout puts things.

Usage: kestorpad_panels_host_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import math
import os
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_editor_probes as probes  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
import xtest  # noqa: E402
from kpadhost_play import plugin_parameters, read_wav, vst3_parameter_id  # noqa: E402

SCREEN = (1440, 830)
ORIGIN = (10, 10)

SCOPE_BACKGROUND = 0x0f1721
ACTIVE_BORDER = 0x4d8eb0
INACTIVE_BORDER = 0x2b4f63
METER_GREEN, METER_YELLOW, METER_ORANGE, METER_RED = 0x44bf35, 0xc6bf3c, 0xd88926, 0x9b292d

# "detail" to the detection threshold in dB, as the plug-in maps it.
THRESHOLD_TABLE = [(0.0, -8.5), (0.1, -10.0), (0.2, -12.0), (0.3, -14.0), (0.4, -16.5), (0.5, -19.0),
                   (0.6, -22.5), (0.7, -26.5), (0.8, -31.5), (0.9, -38.0), (1.0, -46.0)]


def threshold_db(detail):
    detail = min(1.0, max(0.0, detail))
    for (d0, db0), (d1, db1) in zip(THRESHOLD_TABLE, THRESHOLD_TABLE[1:]):
        if detail <= d1:
            return db0 + (db1 - db0) * (detail - d0) / (d1 - d0)
    return THRESHOLD_TABLE[-1][1]


def threshold_level(detail):
    """Where the threshold sits between the centre line (0) and the scope's edge (1)."""
    amplitude = lambda db: 10.0 ** (db / 20.0)
    lowest, highest = amplitude(-46.0), amplitude(-8.5)
    return min(1.0, max(0.0, (amplitude(threshold_db(detail)) - lowest) / (highest - lowest)))


def blend(c1, c2, proportion):
    """c1 toward c2 as the editor blends colours (a byte's worth of steps)."""
    amount = round(proportion * 255)
    a, b = xtest.colour_of(c1), xtest.colour_of(c2)
    return tuple(x + (((y - x) * amount) >> 8) for x, y in zip(a, b))


def segment_colour(index):
    """The colour of meter segment `index` (0 at +12 dB, 2 dB each)."""
    middle = 12 - 2 * index - 1
    if middle > 0:
        return xtest.colour_of(METER_RED)
    if middle >= -12:
        return blend(METER_YELLOW, METER_ORANGE, (middle + 12) / 12.0)
    if middle >= -36:
        return blend(METER_GREEN, METER_YELLOW, (middle + 36) / 24.0)
    return xtest.colour_of(METER_GREEN)


class PanelLayout(probes.EditorLayout):
    """The editor's layout with the points inside the meters and the filter bars that the checks read."""

    def filter_bar(self, name):
        """The HPF or LPF cell's bar."""
        x, y, w, h = self.indicator_cells[name]
        c = min(max(self.s, 1.0), 2.0)
        caption = min(h, round(8 * c))
        return x + round(4 * c), y + caption + round(3 * c), w - 2 * round(4 * c), h - caption - 2 * round(3 * c)

    def meter_segment_pixels(self, meter, index):
        """Pixels near the left end, the middle and the right end of segment `index` of the input (0)
        or output (1) meter, each covered whole by the segment's inner box."""
        c = min(max(self.s, 1.0), 2.0)
        x, y, w, h = self.meters
        inner_x, inner_y, inner_w, inner_h = x + 6 * c, y + 4 * c, w - 12 * c, h - 8 * c
        bar_w, bar_gap = 8 * c, 6 * c
        bar_h = inner_h - min(inner_h, 6 * c)
        bar_x = inner_x + inner_w / 2 - (2 * bar_w + bar_gap) / 2 + meter * (bar_w + bar_gap)
        segment_gap = 0.8 * c
        segment_h = max((bar_h - 35 * segment_gap) / 36, 0.8 * c)
        row = math.ceil(inner_y + index * (segment_h + segment_gap) + 0.18 * c)
        left, right = math.ceil(bar_x + 0.8 * c), math.floor(bar_x + bar_w - 0.8 * c) - 1
        return [(left, row), ((left + right) // 2, row), (right, row)]


def is_orange(c):
    r, g, b = c
    return r > 150 and b < 120 and r > g + 40 and g > b + 20


def is_marker_red(c):
    r, g, b = c
    return r > 150 and r > g + 90 and r > b + 100


def is_strength_blue(c):
    r, g, b = c
    return b > 150 and g > 130 and b > r + 80


def is_velocity_salmon(c):
    r, g, b = c
    return r > 180 and 100 < g < 170 and 85 < b < 160 and r > g + 60


def is_band(c):
    r, g, b = c
    return min(c) > 45 and max(c) - min(c) < 40


class PanelsInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.kit_state = os.path.join(cls.work, 'kit.state')
        cls.render_loop('--kit', os.path.join(cls.work, 'kit'), '--kit-state', cls.kit_state)
        cls.silence = os.path.join(cls.work, 'silence.wav')
        with wave.open(cls.silence, 'wb') as f:
            f.setnchannels(2)
            f.setsampwidth(2)
            f.setframerate(48000)
            f.writeframes(b'\0' * 4 * 48000)

    def start_host(self, name, preset, *options):
        self.host = self.start_kpadhost(name, '--window', '1:%d,%d' % ORIGIN, *options, preset=preset)
        window = self.host.wait_event('playing')['windows'][0]
        self.layout = PanelLayout(preset)
        self.assertEqual((window['x'], window['y'], window['width'], window['height']),
                         ORIGIN + (self.layout.width, self.layout.height))
        return self.host

    def state_changes_since_playing(self):
        """Project-modified notices after playback started (preparing a restored kit may send one)."""
        playing = next(i for i, e in enumerate(self.host.events) if e.get('event') == 'playing')
        return sum(1 for e in self.host.events[playing:] if e.get('event') == 'state_changed')

    def at(self, shot, x, y):
        return shot.pixel(ORIGIN[0] + x, ORIGIN[1] + y)

    def click(self, bounds, count=1, dx=0, dy=0):
        x, y = self.layout.centre_of(bounds)
        self.x.click(ORIGIN[0] + x + dx, ORIGIN[1] + y + dy, count=count)

    def drag(self, bounds, dx, dy):
        # A press within the double-click time of the last click at the same place counts as
        # its next click: a person pauses before dragging what they just double-clicked.
        time.sleep(0.6)
        x, y = self.layout.centre_of(bounds)
        self.x.drag(ORIGIN[0] + x, ORIGIN[1] + y, ORIGIN[0] + x + dx, ORIGIN[1] + y + dy)

    # -----------------------------------------------------------------------------------------

    def scope_failures(self, shot, detail, overlay):
        """What the scope of a playing drum track lacks: band, threshold lines, markers and, with
        `overlay`, the LEVELING lines."""
        failures = []
        x0, y0, w, h = self.layout.scope
        fade = round(min(48 * self.layout.s, max(12 * self.layout.s, 0.04 * w))) + 2
        columns = range(x0 + fade, x0 + w - fade, 3)
        rows = range(y0, y0 + h, 2)
        pixels = [(x, y, self.at(shot, x, y)) for x in columns for y in rows]

        band = sum(1 for _, _, c in pixels if is_band(c))
        if band < 300:
            failures.append('scope: %d pixels of trigger band' % band)

        marker_columns = {x // 8 for x, _, c in pixels if is_marker_red(c)}
        if len(marker_columns) < 3:
            failures.append('scope: hit markers in %d places' % len(marker_columns))

        mid = y0 + h / 2.0
        offset = threshold_level(detail) * h / 2.0
        for line_y in (mid - offset, mid + offset):
            near = range(int(line_y) - 2, int(line_y) + 3)
            found = sum(1 for x in columns if any(is_orange(self.at(shot, x, y)) for y in near))
            if found < 0.6 * len(columns):
                failures.append('scope: threshold line at %.1f in %d of %d columns' % (line_y, found, len(columns)))

        blue = sum(1 for _, _, c in pixels if is_strength_blue(c))
        salmon = sum(1 for _, _, c in pixels if is_velocity_salmon(c))
        if overlay and (blue < 100 or salmon < 100):
            failures.append('scope: LEVELING lines with %d strength and %d velocity pixels' % (blue, salmon))
        if not overlay and (blue > 10 or salmon > 10):
            failures.append('scope: LEVELING lines shown before LEVELING was clicked (%d, %d)' % (blue, salmon))
        return failures

    def held_segments(self, shot, meter):
        """The segments of a meter filled solid in their own colour, end to end: the held peak (a
        lit segment is a gradient, darker on the left)."""
        return [i for i in range(36)
                if all(xtest.colour_near(self.at(shot, *p), segment_colour(i), 4)
                       for p in self.layout.meter_segment_pixels(meter, i))]

    def lit_segments(self, shot, meter):
        return sum(1 for i in range(36)
                   if sum(self.at(shot, *self.layout.meter_segment_pixels(meter, i)[1])) > 240)

    def test_scope_and_meters_follow_a_playing_drum_track(self):
        # The input gain puts the track's peak in the middle of a meter segment; with some leveling
        # a hit's velocity differs from its strength, so both LEVELING lines show.
        _, channels = read_wav(self.loop)
        peak_db = 20.0 * math.log10(max(abs(v) for channel in channels for v in channel))
        held_db = 2.0 * math.floor((peak_db - 1.0) / 2.0) + 1.0
        gain_db = round(held_db - peak_db, 1)
        detail = plugin_parameters(self.kit_state)['detail']

        host = self.start_host('playing', 1, '--in', self.loop, '--state-in', self.kit_state, '--seconds', 120,
                               '--param', 'inputGain=%.6f' % ((gain_db + 24.0) / 48.0), '--param', 'leveling=0.6')
        expected_hold = math.floor((12.0 - (peak_db + gain_db)) / 2.0)

        def playing_failures(shot, overlay):
            failures = self.scope_failures(shot, detail, overlay)
            if self.held_segments(shot, 0) != [expected_hold]:
                failures.append('input meter holds segments %s, expected [%d] (%.2f dB)'
                                % (self.held_segments(shot, 0), expected_hold, peak_db + gain_db))
            if len(self.held_segments(shot, 1)) != 1:
                failures.append('output meter holds segments %s' % self.held_segments(shot, 1))
            return failures

        self.wait_for_screen(lambda shot: playing_failures(shot, False), 'scope and meters while the track plays')

        # The meters move: the lit part of the input meter changes between screenshots.
        lit = set()
        deadline = time.monotonic() + 5
        while len(lit) < 2 and time.monotonic() < deadline:
            lit.add(self.lit_segments(self.x.screenshot(os.path.join(host.work_dir, 'meters.png')), 0))
        self.assertGreaterEqual(len(lit), 2, 'the input meter stands still: %s' % lit)

        self.click(self.layout.knobs['leveling'])
        self.wait_for_screen(lambda shot: playing_failures(shot, True), 'LEVELING lines over the scope')

        host.stop()
        self.assertEqual(self.state_changes_since_playing(), 0)

    def test_strip_and_curve_edits_are_one_gesture_each(self):
        start = plugin_parameters(self.kit_state)
        state_out = os.path.join(self.work, 'edits', 'end.state')
        host = self.start_host('edits', 0, '--in', self.loop, '--state-in', self.kit_state, '--seconds', 120,
                               '--state-out', state_out,
                               '--param', 'instanceLinkMode=0', '--param', 'instanceLinkEnable=1')
        cells = self.layout.indicator_cells
        mark = len(host.events)

        def expect_gestures(*ids):
            for parameter in ids:
                host.wait_event('gesture_end', where=lambda e, p=parameter: e['id'] == str(vst3_parameter_id(p)),
                                after=mark)

        steps = [
            (lambda: self.click(cells['RR MODE']), ['rrMode']),
            (lambda: self.click(cells['RR RESET']), ['rrReset']),
            (lambda: self.click(cells['PHASE']), ['phaseInvert']),
            # With no partner chosen the editor switched linking off when it opened: a click on
            # the LINK cell then has nothing to switch.
            (lambda: self.click(cells['LINK']), []),
            (lambda: self.click(cells['WAVE']), []),
            (lambda: self.click(cells['HPF'], count=2), ['inputHPF', 'inputHPF']),
            (lambda: self.drag(cells['HPF'], 30, 0), ['inputHPF']),
            (lambda: self.click(self.layout.velocity_curve, count=2), ['velocityCurve', 'velocityCurve']),
            (lambda: self.drag(self.layout.velocity_curve, 0, -13), ['velocityCurve']),
        ]
        expected = []
        for action, ids in steps:
            action()
            for parameter in ids:
                expected += [('gesture_begin', parameter), ('gesture_end', parameter)]
            expect_gestures(*ids)
            mark = len(host.events)

        host.stop()
        names = {str(vst3_parameter_id(p)): p for _, p in expected}
        seen = [(e['event'], names.get(e['id'], e['id'])) for e in host.events
                if e.get('event') in ('gesture_begin', 'gesture_end')]
        self.assertEqual(seen, expected)
        self.assertEqual(self.state_changes_since_playing(), 0)   # parameter edits are not state changes

        end = plugin_parameters(state_out)
        # Unset in the kit's state: the defaults, Cycle and Host Transport.
        self.assertEqual(end['rrMode'], (start.get('rrMode', 0.0) + 1) % 3)
        self.assertEqual(end['rrReset'], (start.get('rrReset', 1.0) + 1) % 3)
        self.assertEqual(end['phaseInvert'], 1.0)   # opening the editor switched it off
        self.assertEqual((end['instanceLinkMode'], end['instanceLinkEnable']), (1.0, 0.0))
        # HPF reset to 58 Hz, then dragged half its cell's inner width (60 px at x1): half the range on.
        hpf = 24.0 + 1976.0 * (((58.0 - 24.0) / 1976.0) ** 0.35 + 30.0 / 60.0) ** (1.0 / 0.35)
        self.assertAlmostEqual(end['inputHPF'], hpf, delta=0.01 * hpf)
        # The curve reset to 0, then dragged up by a quarter of its 54 px: 2 x 13 / 54.
        self.assertAlmostEqual(end['velocityCurve'], 26.0 / 54.0, delta=0.003)

    def test_strip_shows_the_hosts_changes_while_nothing_plays(self):
        host = self.start_host('host-changes', 2, '--in', self.silence, '--stopped', '--seconds', 120)
        phase = self.layout.indicator_cells['PHASE']
        hpf = self.layout.filter_bar('HPF')
        border = (phase[0] + phase[2] // 2, phase[1])

        def filled(shot, proportion):
            # The bar's light fill against the dark cell behind it (the cell's own blue is below 40).
            return self.at(shot, hpf[0] + int(proportion * hpf[2]), hpf[1] + 1)[2] > 100

        def strip_failures(shot, phase_border, hpf_between):
            failures = []
            if not xtest.colour_near(self.at(shot, *border), phase_border, 3):
                failures.append('PHASE border %s, expected %06x' % (self.at(shot, *border), phase_border))
            low, high = hpf_between
            if not filled(shot, low) or filled(shot, high):
                failures.append('HPF bar not filled from %.2f to %.2f of its width' % (low, high))
            return failures

        # 58 Hz is 0.24 of the HPF range.
        self.wait_for_screen(lambda shot: strip_failures(shot, INACTIVE_BORDER, (0.18, 0.3)), 'the strip as opened')

        mark = len(host.events)
        host.request('param 1 phaseInvert=1', 'param 1 inputHPF=0.8')
        self.wait_for_screen(lambda shot: strip_failures(shot, ACTIVE_BORDER, (0.74, 0.86)),
                             'the strip after the host switched PHASE on and moved HPF')
        controls = [e for e in host.events[mark:] if e.get('event') == 'control']
        self.assertEqual([c.get('error') for c in controls], [None, None])
        host.stop()


if __name__ == '__main__':
    host_case.main(PanelsInHost, __doc__)
