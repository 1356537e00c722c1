#!/usr/bin/env python3
"""Kestorpad's sample browser on a folder of 20,000 samples in our host under Xvfb, used with the
mouse while a drum loop plays: the folder lists, and ADD ALL answers with its toast on the BIN
panel within 2 s of the click (more files than the BIN holds, so nothing is added). What is seen
comes from the X server's pixels; input is real X input (xdotool).

Usage: kestorpad_browser_big_folder_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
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
FILE_COUNT = 20000
ANSWER_SECONDS = 2.0


class BigFolderInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN

    @classmethod
    def prepare_files(cls):
        cls.home = os.path.join(cls.work, 'home')
        kit = os.path.join(cls.work, 'kit')
        cls.render_loop('--kit', kit)
        with open(os.path.join(kit, sorted(os.listdir(kit))[0]), 'rb') as f:
            sample = f.read()
        cls.folder = os.path.join(cls.home, 'Many Samples')
        os.makedirs(cls.folder)
        for i in range(FILE_COUNT):
            with open(os.path.join(cls.folder, 'hit%05d.wav' % i), 'wb') as f:
                f.write(sample)

    def toast_pixels(self, ui):
        """Cream text pixels over the BIN list, which is empty: only the toast draws them."""
        x, y, w, h = ui.layout.bin_list
        left, top = ui.screen((x, y))
        return self.x.grab(left, top, w, h).count(clicks.CREAM, 60)

    def test_add_all_on_twenty_thousand_samples_answers_within_two_seconds(self):
        host = self.start_kpadhost('big', '--instances', 1, '--in', self.loop, '--seconds', 120,
                                   '--window-origin', '%d,%d' % ORIGIN, preset=0, home=self.home)
        window = host.wait_event('playing')['windows'][0]
        ui = clicks.BrowserUi(self.x, host, window, 0, os.path.join(self.work, 'big', 'screen'))

        ui.open('/')
        ui.choose_place('Home', clicks.places_items('/', self.home), self.home)
        ui.open_folder(self.folder)
        self.assertEqual(self.toast_pixels(ui), 0, 'text over the empty BIN before ADD ALL')

        clicked = time.monotonic()
        ui.click_button('ADD ALL')
        xtest.wait_until(lambda: self.toast_pixels(ui) >= 40, ANSWER_SECONDS, interval=0.02,
                         what='the toast of ADD ALL')
        answered = time.monotonic() - clicked
        print('ADD ALL on %d files answered in %.2f s' % (FILE_COUNT, answered))
        self.assertLess(answered, ANSWER_SECONDS)

        report = host.stop()
        self.assertEqual(report['instances'][0]['state_changes'], 0)


if __name__ == '__main__':
    host_case.main(BigFolderInHost, __doc__)
