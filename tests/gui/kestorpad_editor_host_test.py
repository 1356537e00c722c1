#!/usr/bin/env python3
"""Kestorpad's editor in our host, as a person meets it: two instances, each restored from a
state file of its own, their editors open at fixed screen positions under Xvfb while a drum loop
plays through them at real-time pace. What is seen comes from X-server screenshots; closing a
window is a window manager's close request.

Usage: kestorpad_editor_host_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_editor_probes  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
from kpadhost_play import plugin_parameters, read_wav, run_kpadhost  # noqa: E402

# What the editor paints where, at x1 (the editor's size and probe points come from its layout).
LAYOUT = kestorpad_editor_probes.EditorLayout(0)
EDITOR_SIZE = (LAYOUT.width, LAYOUT.height)

DESKTOP = 0x000000            # Xvfb's root window with -br
SCREEN = (1440, 430)
ORIGIN = (10, 10)
GAP = 10                      # kpadhost's gap between windows in a row
INPUT_GAIN_DB = (0.0, -6.0)   # instance 1 and 2 restore these from their state files
PLAY_SECONDS_AT_LEAST = 2.0


def probe_failures(shot, left, top):
    """What differs from the editor's probes in a screenshot, for an editor at left, top."""
    return kestorpad_editor_probes.probe_failures(shot, left, top, LAYOUT)


def gone_failures(shot, left, top):
    """Where a closed editor's area still shows anything but the desktop."""
    return kestorpad_editor_probes.gone_failures(shot, left, top, LAYOUT, DESKTOP)


class EditorsInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.render_loop()
        # One render saves both states: instance 2 takes its input 6 dB down.
        gain = (INPUT_GAIN_DB[1] + 24.0) / 48.0
        run_kpadhost(cls.kpadhost, 'render', cls.bundle, '--in', cls.loop, '--instances', 2,
                     '--out', os.path.join(cls.work, 'setup.wav'), '--param', 'mix=0',
                     '--param', '2:inputGain=%g' % gain, '--state-out', os.path.join(cls.work, 'start.state'))

    def start_host(self, name, *options):
        self.host = self.start_kpadhost(
            name, '--instances', 2, '--in', self.loop,
            '--state-in', '1:' + os.path.join(self.work, 'start-1.state'),
            '--state-in', '2:' + os.path.join(self.work, 'start-2.state'),
            '--window-origin', '%d,%d' % ORIGIN, *options,
            home=os.path.join(self.work, 'home'))   # the UI settings file of this test only
        return self.host

    def expect_editor_shown(self, window):
        self.wait_for_screen(lambda shot: probe_failures(shot, window['x'], window['y']),
                             'editor %d painted at %d,%d' % (window['instance'], window['x'], window['y']))

    def expected_windows(self):
        width, height = EDITOR_SIZE
        return [{'instance': 1, 'x': ORIGIN[0], 'y': ORIGIN[1], 'width': width, 'height': height},
                {'instance': 2, 'x': ORIGIN[0] + width + GAP, 'y': ORIGIN[1], 'width': width, 'height': height}]

    def expect_delayed_loop(self, output_file, latency, gain):
        """The output is the looping input, delayed by the latency and scaled, from frame 0 on."""
        _, source = read_wav(self.loop)
        rate, output = read_wav(output_file)
        length = len(source[0])
        for channel in range(len(output)):
            for i, actual in enumerate(output[channel]):
                expected = 0.0 if i < latency else source[channel][(i - latency) % length] * gain
                if abs(actual - expected) > 1.0e-6 + 1.0e-5 * abs(expected):
                    self.fail('%s channel %d frame %d: %r, expected %r' % (output_file, channel, i, actual, expected))
        return len(output[0]) / rate

    def test_editors_show_while_the_loop_plays_and_the_host_writes_outputs_and_states(self):
        host = self.start_host('play', '--seconds', 60, '--out', os.path.join(self.work, 'play', 'out.wav'),
                               '--state-out', os.path.join(self.work, 'play', 'end.state'))
        playing = host.wait_event('playing')
        started = time.monotonic()
        windows = playing['windows']
        self.assertEqual([{k: w[k] for k in ('instance', 'x', 'y', 'width', 'height')} for w in windows],
                         self.expected_windows())
        for window in windows:
            self.expect_editor_shown(window)

        # Pointer input lands in the editor's window.
        second = windows[1]
        self.x.move(second['x'] + 350, second['y'] + 200)
        _, _, under = self.x.pointer()
        self.assertIn(under, self.window_and_descendants(second['window_id']))

        # A window manager's close request closes that editor only; the control file reopens it.
        first = windows[0]
        self.x.close_window(self.x.window_by_id(first['window_id']))
        host.wait_event('editor_closed', where=lambda e: e['instance'] == 1 and e['reason'] == 'close request')
        self.wait_for_screen(lambda shot: gone_failures(shot, first['x'], first['y'])
                             + probe_failures(shot, second['x'], second['y']), 'editor 1 closed, editor 2 still shown')
        mark = len(host.events)
        host.request('open 1')
        reopened = host.wait_event('editor_opened', where=lambda e: e['instance'] == 1, after=mark)
        self.assertEqual((reopened['x'], reopened['y']), (first['x'], first['y']))
        self.expect_editor_shown(reopened)

        # The test's clock since "playing" is a lower bound of what the audio thread has played.
        time.sleep(max(0.0, started + PLAY_SECONDS_AT_LEAST + 0.2 - time.monotonic()))
        report = host.stop()

        self.assertEqual(report['stopped_by'], 'signal')
        # With the editors open, closed and reopened, the audio thread still calls the heap only
        # in its first block (where kpadhost can count: not in sanitizer builds).
        counts = report['audio_thread']
        if counts['counted']:
            self.assertEqual((counts['after_first_block']['allocations'], counts['after_first_block']['frees']), (0, 0), counts)
        # Real-time pace: never ahead of the clock; behind it only as far as a busy machine makes
        # the audio thread late (the host reports late blocks).
        played = report['frames_played'] / report['sample_rate']
        self.assertLessEqual(played, report['seconds_played'] + 0.02)
        self.assertGreaterEqual(played, 0.5 * report['seconds_played'], report['late_blocks'])
        self.assertGreaterEqual(report['seconds_played'], PLAY_SECONDS_AT_LEAST)
        for instance, gain_db in zip(report['instances'], INPUT_GAIN_DB):
            seconds = self.expect_delayed_loop(instance['output'], instance['latency_samples'], 10.0 ** (gain_db / 20.0))
            self.assertAlmostEqual(seconds, played, delta=0.001)
            self.assertEqual(plugin_parameters(instance['state_out'])['inputGain'], gain_db)
            # Restoring a project and opening or closing the editor change nothing to save.
            self.assertEqual(instance['state_changes'], 0)
            self.assertEqual(instance['editor_opens'], 2 if instance['instance'] == 1 else 1)

    def test_editors_close_and_reopen_many_times_while_the_loop_plays(self):
        cycles = 10
        host = self.start_host('reopen', '--seconds', 60, '--reopen', cycles, '--reopen-ms', 40)
        host.wait_event('reopen_done')
        opened = host.events_named('editor_opened')
        self.assertEqual(len(opened), 2 * (cycles + 1))
        self.assertEqual({(e['instance'], e['x'], e['y']) for e in opened},
                         {(w['instance'], w['x'], w['y']) for w in self.expected_windows()})
        for window in opened[-2:]:
            self.expect_editor_shown(window)

        host.request('stop')
        report = host.stop(how=None)
        self.assertEqual(report['stopped_by'], 'control')
        self.assertEqual([i['editor_opens'] for i in report['instances']], [cycles + 1] * 2)
        self.assertGreater(report['frames_played'], 0)

    def window_and_descendants(self, window_id):
        found, pending = set(), [self.x.window_by_id(window_id)]
        while pending:
            window = pending.pop()
            found.add(window.id)
            pending.extend(window.query_tree().children)
        return found


if __name__ == '__main__':
    host_case.main(EditorsInHost, __doc__)
