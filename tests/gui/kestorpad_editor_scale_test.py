#!/usr/bin/env python3
"""Kestorpad's editor frame in our host under Xvfb, while a drum loop plays at real-time pace:
  - at x1, x1.5 and x2 the background, logo, knobs (the one under the pointer with its value),
    header and the buttons beside the matrix are where the editor's layout puts them;
  - the UI-scale callout, clicked as a person clicks it, switches the scale, saves it in the UI
    settings file, and the other instance's open editor follows; the host's project is not
    marked modified; an editor closed with its callout open takes the callout along;
  - editors opened and closed a hundred times while the audio thread plays add no heap call and
    no lock of the plug-ins' to it.
What is seen comes from X-server screenshots; input is real X input (xdotool).

Usage: kestorpad_editor_scale_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_editor_probes as probes  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
import xtest  # noqa: E402

SCREEN = (1440, 1650)          # room for two x2 editors, one above the other
FIRST_WINDOW = (10, 10)
SECOND_WINDOW = (10, 830)
CALLOUT_FILL = 0x2b2926


def saved_preset(home):
    with open(os.path.join(home, host_case.UI_SETTINGS)) as f:
        found = re.search(r'name="uiScalePreset" val="(\d+)"', f.read())
    return int(found.group(1)) if found else None


class EditorFrameInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    def start_host(self, name, preset, instances, *options):
        """kpadhost play with `instances` editors open and the UI settings file holding `preset`."""
        self.home = os.path.join(self.work, name, 'home')
        windows = ['--window', '1:%d,%d' % FIRST_WINDOW]
        if instances > 1:
            windows += ['--window', '2:%d,%d' % SECOND_WINDOW]
        self.host = self.start_kpadhost(name, '--instances', instances, '--in', self.loop, '--seconds', 120,
                                        *windows, *options, preset=preset, home=self.home)
        return self.host

    def window_size(self, window):
        return tuple(self.x.geometry(self.x.window_by_id(window['window_id']))[2:])

    def host_windows(self):
        """(x, y, width, height) of every mapped top-level window of the host."""
        return self.x.top_levels_of(self.host.process.pid)

    def open_callout(self, editor_window, layout):
        """Clicks the small corner button of an editor; the callout's screen bounds."""
        editors = {(w['x'], w['y']) for w in self.playing['windows']}
        x, y = layout.centre_of(layout.ui_scale_button)
        self.x.click(editor_window['x'] + x, editor_window['y'] + y)

        def callout():
            others = [g for g in self.host_windows() if (g[0], g[1]) not in editors]
            return others[0] if others else None
        return xtest.wait_until(callout, 10, what='the UI-scale callout')

    def choose_in_callout(self, callout, preset, scale):
        """Clicks the row of a preset ("100%", "150%", "200%") in the open callout."""
        border = margin = round(8 * scale)
        row = round(18 * scale)
        x, y, _, _ = callout
        self.x.click(x + border + round(38 * scale), y + border + margin + preset * row + row // 2)

    def expect_layout(self, windows, preset, hovered_knob=None):
        layout = probes.EditorLayout(preset)
        for window in windows:
            xtest.wait_until(lambda: self.window_size(window) == (layout.width, layout.height), 10,
                             what='editor %d at %dx%d' % (window['instance'], layout.width, layout.height))
        return self.wait_for_screen(
            lambda shot: [f for w in windows
                          for f in probes.probe_failures(shot, w['x'], w['y'], layout, hovered_knob)],
            'editors drawn at preset %d' % preset)

    def test_editor_draws_its_layout_at_every_scale(self):
        for preset in (0, 1, 2):
            with self.subTest(preset=preset):
                host = self.start_host('scale-%d' % preset, preset, 1)
                window = host.wait_event('playing')['windows'][0]
                layout = probes.EditorLayout(preset)
                self.assertEqual((window['width'], window['height']), (layout.width, layout.height))

                knob_x, knob_y = layout.centre_of(layout.knobs['threshold'])
                self.x.move(window['x'] + knob_x, window['y'] + knob_y)
                self.expect_layout([window], preset, hovered_knob='threshold')
                report = host.stop()
                self.assertEqual(report['instances'][0]['state_changes'], 0)

    def test_callout_switches_the_scale_for_every_editor_and_saves_it(self):
        host = self.start_host('callout', 0, 2)
        self.playing = host.wait_event('playing')
        first, second = self.playing['windows']
        self.expect_layout([first, second], 0)

        callout = self.open_callout(first, probes.EditorLayout(0))
        self.assertEqual(callout[2:], (76 + 16, 78 + 16))   # the three rows and the box's border
        self.wait_for_screen(lambda shot: [] if xtest.colour_near(
            shot.pixel(callout[0] + callout[2] // 2, callout[1] + 4), CALLOUT_FILL, 3) else ['callout not drawn'],
            'the callout box drawn')

        self.choose_in_callout(callout, 2, 1.0)
        self.expect_layout([first, second], 2)
        self.assertEqual(saved_preset(self.home), 2)
        xtest.wait_until(lambda: len(self.host_windows()) == 2, 10, what='the callout closed')

        # The other editor's callout, at x2, chooses 150 %: the first editor follows it.
        callout = self.open_callout(second, probes.EditorLayout(2))
        self.assertEqual(callout[2:], (152 + 32, 156 + 32))
        self.choose_in_callout(callout, 1, 2.0)
        self.expect_layout([first, second], 1)
        self.assertEqual(saved_preset(self.home), 1)
        xtest.wait_until(lambda: len(self.host_windows()) == 2, 10, what='the callout closed')

        # An editor closed while its callout is open takes the callout with it.
        self.open_callout(second, probes.EditorLayout(1))
        self.x.close_window(self.x.window_by_id(second['window_id']))
        host.wait_event('editor_closed', where=lambda e: e['instance'] == 2)
        xtest.wait_until(lambda: len(self.host_windows()) == 1, 10, what='the callout gone with its editor')
        self.expect_layout([first], 1)

        report = host.stop()
        # A scale is a view preference: the project is not marked modified, no parameter gesture.
        self.assertEqual([i['state_changes'] for i in report['instances']], [0, 0])
        self.assertEqual(host.events_named('gesture_begin'), [])

    def plugin_locks_per_block_without_editors(self):
        """The locks the plug-ins' own code takes per block with no editor at all (the framework's
        callback lock, once per instance)."""
        host = self.start_kpadhost('no-editors', '--instances', 2, '--in', self.loop, '--seconds', 1, '--no-editors')
        return host.wait(60)['audio_thread']['plugin_locks_per_block']

    def test_editors_open_and_close_a_hundred_times_while_the_loop_plays(self):
        cycles = 100
        host = self.start_host('reopen', 0, 2, '--reopen', cycles, '--reopen-ms', 15)
        host.wait_event('reopen_done', timeout=120)
        self.playing = {'windows': host.events_named('editor_opened')[-2:]}
        self.expect_layout(self.playing['windows'], 0)
        host.request('stop')
        report = host.stop(how=None)

        self.assertEqual([i['editor_opens'] for i in report['instances']], [cycles + 1] * 2)
        counts = report['audio_thread']
        self.assertGreater(counts['blocks'], 100)
        if counts['counted']:
            # While editors opened, ticked and closed, the audio thread made no heap call after its
            # first block, and the plug-ins took no lock beyond what they take with no editor.
            self.assertEqual(counts['blocks_with_heap_calls_after_first'], 0, counts)
            self.assertEqual(counts['plugin_locks_per_block'], self.plugin_locks_per_block_without_editors(), counts)

if __name__ == '__main__':
    host_case.main(EditorFrameInHost, __doc__)
