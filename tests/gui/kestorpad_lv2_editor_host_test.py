#!/usr/bin/env python3
"""Kestorpad's LV2 editor in our host, as a strict plug-in validator treats an editor: shown with
the VST3 editor's pixel probes while a drum loop plays through the plug-in, closed by a window
manager's close request and opened again, then closed and opened many times in quick succession
with the audio still running. The audio thread calls the heap in its first block only.

Usage: kestorpad_lv2_editor_host_test.py KPADHOST LV2_BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_editor_probes  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402

LAYOUT = kestorpad_editor_probes.EditorLayout(0)
DESKTOP = 0x000000            # Xvfb's root window with -br
ORIGIN = (10, 10)


class Lv2EditorInHost(host_case.KestorpadHostTestCase):
    screen_size = (LAYOUT.width + 40, LAYOUT.height + 40)

    def start_host(self, name, *options):
        self.host = self.start_kpadhost(name, '--in', self.loop, '--window-origin', '%d,%d' % ORIGIN,
                                        '--seconds', 60, *options)
        return self.host

    def expect_editor_shown(self, what):
        self.wait_for_screen(lambda shot: kestorpad_editor_probes.probe_failures(shot, ORIGIN[0], ORIGIN[1], LAYOUT),
                             what)

    def expect_no_heap_calls_after_the_first_block(self, report):
        counts = report['audio_thread']
        if counts['counted']:
            self.assertEqual((counts['after_first_block']['allocations'], counts['after_first_block']['frees']),
                             (0, 0), counts)

    def test_editor_shows_closes_and_reopens_while_the_loop_plays(self):
        host = self.start_host('play')
        playing = host.wait_event('playing')
        self.assertEqual(playing['latency_samples'], 1114)
        window = playing['windows'][0]
        self.assertEqual((window['x'], window['y'], window['width'], window['height']),
                         (ORIGIN[0], ORIGIN[1], LAYOUT.width, LAYOUT.height))
        self.expect_editor_shown('the LV2 editor painted')

        self.x.close_window(self.x.window_by_id(window['window_id']))
        host.wait_event('editor_closed', where=lambda e: e['reason'] == 'close request')
        self.wait_for_screen(lambda shot: kestorpad_editor_probes.gone_failures(shot, ORIGIN[0], ORIGIN[1], LAYOUT, DESKTOP),
                             'the LV2 editor closed')
        mark = len(host.events)
        host.request('open 1')
        host.wait_event('editor_opened', after=mark)
        self.expect_editor_shown('the LV2 editor painted again')

        host.request('stop')
        report = host.stop(how=None)
        self.assertGreater(report['frames_played'], 0)
        self.assertEqual(report['instances'][0]['editor_opens'], 2)
        self.assertEqual(report['instances'][0]['state_changes'], 0)
        self.expect_no_heap_calls_after_the_first_block(report)

    def test_editor_closes_and_reopens_many_times_while_the_loop_plays(self):
        cycles = 20
        host = self.start_host('reopen', '--reopen', cycles, '--reopen-ms', 40)
        host.wait_event('reopen_done')
        self.assertEqual(len(host.events_named('editor_opened')), cycles + 1)
        self.expect_editor_shown('the LV2 editor painted after %d reopenings' % cycles)

        host.request('stop')
        report = host.stop(how=None)
        self.assertEqual(report['stopped_by'], 'control')
        self.assertEqual(report['instances'][0]['editor_opens'], cycles + 1)
        self.assertGreater(report['frames_played'], 0)
        self.expect_no_heap_calls_after_the_first_block(report)


if __name__ == '__main__':
    host_case.main(Lv2EditorInHost, __doc__)
