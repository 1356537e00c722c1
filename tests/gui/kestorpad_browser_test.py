#!/usr/bin/env python3
"""Kestorpad's sample browser in our host under Xvfb, used with the mouse only while a drum loop
plays through the plug-in at real-time pace:
  - from the real root, PLACES > Home, two folder rows down to a kit of tagged samples, ADD ALL,
    LOAD BIN: the project is marked modified once, and from then on the output holds the kit's
    samples at the loop's hits (before it, the empty slot leaves the wet-only output silent);
  - the browser's click-through (both menus, stars, every button) at x1 and at x2, with no crash
    and nothing marked modified;
  - two clicks 150 ms apart at one spot of the right-most column: the first opens a folder whose
    sub-folder then lies under the pointer, the second opens that one as a single click of its
    own, and nothing goes to the BIN.
What is seen comes from X-server screenshots; input is real X input (xdotool).

Usage: kestorpad_browser_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_browser_clicks as clicks  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
import xtest  # noqa: E402
from kpadhost_play import read_wav  # noqa: E402

SCREEN = (1440, 830)
ORIGIN = (10, 10)
# The demo's settings: wet only, kicks and snares trigger, hats do not.
DEMO_PARAMETERS = ('mix=1', 'detail=0.5', 'velocityCurve=0.675', 'rrMode=0')   # normalised: curve +0.35
PLAY_AFTER_LOAD_SECONDS = 2.5
QUICK_CLICKS_MS = 150     # well within the 400 ms in which the mouse counts a second click as a double-click
SELECTED_ROW = (61, 56, 39)   # a column's selection fill (gold at 0.2) over the browser panel


def first_sound(channel, start=0, floor=0.0):
    for i in range(start, len(channel)):
        if abs(channel[i]) > floor:
            return i
    return None


def sound_starts(channel, start, quiet_frames):
    """Frames where sound starts after at least `quiet_frames` of exact silence."""
    starts, silent = [], quiet_frames
    for i in range(start, len(channel)):
        if channel[i] == 0.0:
            silent += 1
            continue
        if silent >= quiet_frames:
            starts.append(i)
        silent = 0
    return starts


def correlation(a, b):
    dot = sum(x * y for x, y in zip(a, b))
    norm = math.sqrt(sum(x * x for x in a) * sum(y * y for y in b))
    return dot / norm if norm > 0.0 else 0.0


def rises_at(loop, frame, tolerance):
    """Whether the looped input has an attack within `tolerance` frames of `frame`: its peak just
    after that point is well above its level just before it."""
    n = len(loop)

    def peak(begin, end):
        return max(abs(loop[i % n]) for i in range(begin, end))
    for centre in range(frame - tolerance, frame + tolerance + 1, 8):
        if peak(centre, centre + 96) > 0.05 and peak(centre, centre + 96) > 4.0 * peak(centre - 480, centre - 48):
            return True
    return False


class BrowserInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.home = os.path.join(cls.work, 'home')
        cls.kit = os.path.join(cls.home, 'Samples', 'Demo Kit')
        cls.render_loop('--kit', cls.kit)

    def start_host(self, name, preset, *options):
        parameters = [a for p in DEMO_PARAMETERS for a in ('--param', p)]
        host = self.start_kpadhost(name, '--instances', 1, '--in', self.loop, '--seconds', 120,
                                   '--window-origin', '%d,%d' % ORIGIN, *parameters, *options,
                                   preset=preset, home=self.home)
        window = host.wait_event('playing')['windows'][0]
        return host, clicks.BrowserUi(self.x, host, window, preset, os.path.join(self.work, name, 'screen'))

    def test_a_kit_browsed_to_and_loaded_with_the_mouse_plays_at_the_hits(self):
        output = os.path.join(self.work, 'load', 'out.wav')
        host, ui = self.start_host('load', 0, '--out', output)

        ui.open('/')
        ui.choose_place('Home', clicks.places_items('/', self.home), self.home)
        ui.open_folder(os.path.join(self.home, 'Samples'))
        ui.open_folder(self.kit)
        ui.click_button('ADD ALL')
        kit_files = [p for p in clicks.column_listing(self.kit)]
        self.assertEqual(len(kit_files), 6)
        bin_rows = (ui.layout.bin_list[:2] + (ui.layout.bin_list[2], len(kit_files) * ui.layout.row_height))
        ui.wait_for_screen(lambda shot: xtest.area_failures(
            shot, [bin_rows + (clicks.BIN_TEXT, 60, 6 * len(kit_files), 'BIN rows')], ui.window['x'], ui.window['y']),
            'the kit in the BIN')

        ui.click_button('LOAD BIN')
        host.wait_event('state_changed')
        ui.wait_for_screen(ui.closed_failures, 'the browser closed after LOAD BIN')
        time.sleep(PLAY_AFTER_LOAD_SECONDS)

        # The same editor's click-through, with the kit loaded: it changes nothing to save.
        clicks.visit_browser(ui, self.kit, self.home, last_loaded=self.kit)
        report = host.stop()
        instance = report['instances'][0]
        self.assertEqual(instance['state_changes'], 1)
        # A sanitizer build cannot render at real-time pace, so where the samples land is checked
        # in the plain build only.
        if not os.environ.get('TOVARU_SANITIZED_BUILD'):
            self.expect_kit_at_the_hits(output, instance['latency_samples'], kit_files)

    def expect_kit_at_the_hits(self, output, latency, kit_files):
        _, channels = read_wav(output)
        out = channels[0]
        _, loop_channels = read_wav(self.loop)
        loop = loop_channels[0]
        kit = []
        for path in kit_files:
            samples = read_wav(path)[1][0]
            start = first_sound(samples)
            kit.append((os.path.basename(path), samples[start:]))

        window = 4800   # 100 ms of each sample

        def best_match(start):
            heard = out[start:start + window]
            return max(((abs(correlation(heard, samples[:window])), name, len(samples)) for name, samples in kit),
                       key=lambda c: c[0])

        # ADD ALL selects the first added file in the BIN, and with PREVIEW on it is heard before
        # anything is loaded; the hits follow once the preview has ended.
        preview = first_sound(out)
        self.assertIsNotNone(preview, 'the output stayed silent')
        self.assertGreater(preview, 0)
        heard_preview = best_match(preview)
        self.assertGreater(heard_preview[0], 0.999, 'the first sound at frame %d is no kit file (best %s)'
                           % (preview, heard_preview[:2]))
        loaded = preview + heard_preview[2]
        while loaded < len(out) and any(out[loaded:loaded + 240]):
            loaded += 240
        starts = [s for s in sound_starts(out, loaded, 240) if s + window <= len(out)][:8]
        self.assertGreaterEqual(len(starts), 4, 'too few hits after the load')
        played = set()
        for start in starts:
            best = best_match(start)
            self.assertGreater(best[0], 0.999, 'the output at frame %d is no kit sample (best %s)' % (start, best[:2]))
            self.assertTrue(rises_at(loop, start - latency, 64),
                            'the %s at frame %d has no hit in the input one look-ahead earlier' % (best[1], start))
            played.add(best[1])
        # Kicks and snares reach different layers, and round robins alternate.
        self.assertGreaterEqual(len(played), 3, played)

    def test_click_through_at_double_scale_and_an_editor_closed_under_its_open_menu(self):
        host, ui = self.start_host('x2', 2)
        clicks.visit_browser(ui, '/', self.home)

        ui.open(self.home)
        self.open_two_folders_with_quick_clicks(ui)

        # The window closed while the PLACES menu is open: the menu goes with the editor.
        ui.click_button('PLACES')
        xtest.wait_until(ui.menus, 10, what='the PLACES menu')
        self.x.close_window(self.x.window_by_id(ui.window['window_id']))
        host.wait_event('editor_closed')
        xtest.wait_until(lambda: not ui.menus(), 10, what='the menu gone with its editor')

        report = host.stop()
        self.assertEqual(report['instances'][0]['state_changes'], 0)

    def open_two_folders_with_quick_clicks(self, ui):
        """From Home in the right-most column, two clicks 150 ms apart at one spot: the first opens
        Samples, whose Demo Kit moves under the pointer, the second opens Demo Kit. The mouse counts
        the second as a double-click; still none of the kit's files, then under the pointer, goes to
        the BIN."""
        samples = os.path.join(self.home, 'Samples')
        spot = ui.layout.row_point(*ui.row_of(samples))
        self.assertEqual(ui.row_of(samples)[0], 3, 'Samples is not in the right-most column')
        ui.navigated(samples)
        self.assertEqual(ui.layout.row_point(*ui.row_of(self.kit)), spot, 'Demo Kit does not come under the pointer')

        ui.x.move(*ui.screen(spot))
        ui.x.xdotool('click', '--repeat', 2, '--delay', QUICK_CLICKS_MS, 1)
        ui.navigated(self.kit)
        ui.wait_for_folder(self.kit)

        # A click on another file of the kit: once it shows selected, whatever the two clicks did
        # has been painted too.
        column, row = ui.row_of(clicks.column_listing(self.kit)[2])
        ui.click(ui.layout.row_point(column, row))
        x, y, w, _ = ui.layout.columns[column]
        height = ui.layout.row_height
        selected = (x, y + row * height, w, height, SELECTED_ROW, 14, w * height // 3, 'the selection fill of row %d' % row)
        ui.wait_for_screen(lambda shot: xtest.area_failures(shot, [selected], ui.window['x'], ui.window['y']),
                           'a kit file selected')
        bin_x, bin_y, bin_w, _ = ui.layout.bin_list
        ui.wait_for_screen(lambda shot: [] if shot.crop(ui.window['x'] + bin_x, ui.window['y'] + bin_y, bin_w,
                                                        height).count(clicks.BIN_TEXT, 60) == 0
                           else ['a file in the BIN'], 'the BIN still empty', timeout=0)


if __name__ == '__main__':
    host_case.main(BrowserInHost, __doc__)
