#!/usr/bin/env python3
"""Kestorpad's sample browser with its sample folder on a share that stops answering, in our host
under Xvfb, used with the mouse while a drum loop plays. The share is a folder of the test's
whose every file-system call waits while a gate file exists (a library kpadhost loads with
LD_PRELOAD, named by TOVARU_HELD_SHARE_LIBRARY). A favourite on the held share does not keep the
plug-in from loading or its browser from opening; while ADD ALL waits on the share the window
paints its working toast and goes on taking clicks; once the share answers, ADD ALL ends with
its toast and the BIN fills. What is seen comes from the X server's pixels; input is real X input.

Usage: kestorpad_browser_held_share_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_browser_clicks as clicks  # noqa: E402
import kestorpad_host_case as host_case  # noqa: E402
import xtest  # noqa: E402

SCREEN = (1440, 830)
ORIGIN = (10, 10)
ANSWER_SECONDS = 1.0


class HeldShareInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.home = os.path.join(cls.work, 'home')
        cls.share = os.path.join(cls.home, 'share')
        cls.render_loop('--kit', cls.share)
        cls.gate = os.path.join(cls.work, 'share-held')
        host_case.write_ui_settings(cls.home, 0)
        path = os.path.join(cls.home, host_case.UI_SETTINGS)
        with open(path, 'w') as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                    '  <VALUE name="uiScalePreset" val="0"/>\n'
                    '  <VALUE name="sampleBrowserFavoriteFolders" val="%s"/>\n</PROPERTIES>\n' % cls.share)

    def hold_share(self, held):
        if held:
            open(self.gate, 'w').close()
        elif os.path.exists(self.gate):
            os.remove(self.gate)

    def bin_pixels(self, ui, colour, tolerance=60):
        """Pixels of `colour` over the BIN list: the toast's cream text, or BIN rows."""
        x, y, w, h = ui.layout.bin_list
        left, top = ui.screen((x, y))
        return self.x.grab(left, top, w, h).count(colour, tolerance)

    def bin_row_pixels(self, ui):
        """The BIN rows' copper text (closer than the toast's grey-cream edges ever come)."""
        return self.bin_pixels(ui, clicks.BIN_TEXT, 20)

    def test_a_held_share_never_holds_the_window(self):
        library = os.environ['TOVARU_HELD_SHARE_LIBRARY']
        self.addCleanup(self.hold_share, False)
        self.hold_share(True)
        started = time.monotonic()
        host = self.start_kpadhost('held', '--instances', 1, '--in', self.loop, '--seconds', 120,
                                   '--window-origin', '%d,%d' % ORIGIN, home=self.home,
                                   env={'LD_PRELOAD': library, 'TOVARU_HELD_SHARE': self.share,
                                        'TOVARU_HELD_SHARE_GATE': self.gate})
        window = host.wait_event('playing')['windows'][0]
        print('plug-in loaded with its editor in %.2f s, a favourite on the held share' % (time.monotonic() - started))
        ui = clicks.BrowserUi(self.x, host, window, 0, os.path.join(self.work, 'held', 'screen'))

        # SAMPLES lists "/" while the favourite is still being asked about; closing and opening
        # again answers at once.
        ui.open('/')
        ui.close()
        ui.open('/')

        # The share answers: its folder lists, with the favourite in PLACES.
        self.hold_share(False)
        time.sleep(0.5)
        items = clicks.places_items('/', self.home)
        items[2:2] = [os.path.basename(self.share), None]
        ui.choose_place(os.path.basename(self.share), items, self.share)
        self.assertEqual(self.bin_row_pixels(ui), 0, 'BIN rows before ADD ALL')

        # The share stops answering during ADD ALL: the window paints the working toast and
        # still takes clicks (PREVIEW turns off and on).
        self.hold_share(True)
        time.sleep(1.0)   # the toast of the listing has faded
        ui.click_button('ADD ALL')
        clicked = time.monotonic()
        xtest.wait_until(lambda: self.bin_pixels(ui, clicks.CREAM) >= 40, ANSWER_SECONDS + 1.0, interval=0.02,
                         what='the working toast while the share is held')
        print('working toast %.2f s after ADD ALL' % (time.monotonic() - clicked))
        x, y, w, h = ui.layout.buttons['PREVIEW']
        before = self.x.grab(*ui.screen((x, y)), w, h).rows
        ui.click_button('PREVIEW')
        xtest.wait_until(lambda: self.x.grab(*ui.screen((x, y)), w, h).rows != before, ANSWER_SECONDS + 1.0,
                         interval=0.02, what='PREVIEW answering its click while the share is held')
        ui.click_button('PREVIEW')
        self.assertEqual(self.bin_row_pixels(ui), 0, 'nothing added while the share is held')

        # The share answers: ADD ALL ends, the BIN lists the kit.
        self.hold_share(False)
        xtest.wait_until(lambda: self.bin_row_pixels(ui) >= 40, 10, interval=0.05,
                         what='the BIN filled once the share answered')

        report = host.stop()
        self.assertEqual(report['instances'][0]['state_changes'], 0)


if __name__ == '__main__':
    host_case.main(HeldShareInHost, __doc__)
