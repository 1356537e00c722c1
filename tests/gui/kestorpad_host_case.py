#!/usr/bin/env python3
"""The frame of Kestorpad's GUI tests in our host: a work folder made afresh, a drum loop from
demogen, a private Xvfb for the test class, kpadhost play with a HOME of its own (and the UI
settings file a user's earlier session left there), numbered screenshots beside the host's log,
and the command line every such test takes.

    class PadsInHost(KestorpadHostTestCase):
        screen_size = (1440, 830)

        def test_something(self):
            self.host = self.start_kpadhost('name', '--in', self.loop, preset=2)
            self.wait_for_screen(check, 'what is expected')

    if __name__ == '__main__':
        main(PadsInHost, __doc__)
"""
import os
import shutil
import subprocess
import sys
import unittest

import xtest
from kpadhost_play import HostPlay

UI_SETTINGS = os.path.join('.config', 'TOVARU_DSP', 'VexmoorRZTrigger', 'ui_settings.properties')


def write_ui_settings(home, preset):
    """The UI settings file as a user's earlier session left it: UI scale `preset` (0, 1, 2)."""
    path = os.path.join(home, UI_SETTINGS)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                '  <VALUE name="uiScalePreset" val="%d"/>\n</PROPERTIES>\n' % preset)


class KestorpadHostTestCase(unittest.TestCase):
    """Set kpadhost, bundle, demogen and work (main does) and screen_size. A test class that
    needs more than the plain loop in its work folder overrides prepare_files."""
    kpadhost = bundle = demogen = work = None
    screen_size = None            # (width, height) of the Xvfb screen
    screen_timeout = 15           # seconds wait_for_screen looks by default

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.loop = os.path.join(cls.work, 'loop.wav')
        cls.prepare_files()
        cls.x = xtest.XServer(os.path.join(cls.work, 'x'), *cls.screen_size)
        cls.x.start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    @classmethod
    def prepare_files(cls):
        """What the tests read from the work folder, made before the X server starts."""
        cls.render_loop()

    @classmethod
    def render_loop(cls, *options):
        """A bar of drums at 120 BPM in cls.loop; `options` add to demogen's (a kit beside it)."""
        subprocess.run([cls.demogen, '--out', cls.loop, '--bars', '1', '--tempo', '120', *options],
                       check=True, stdout=subprocess.DEVNULL)

    def setUp(self):
        self.shots = 0

    def start_kpadhost(self, name, *options, preset=None, home=None, env=None):
        """kpadhost play in WORK/name, ended at the test's clean-up. Its HOME (the UI settings
        file's place) is WORK/name/home unless `home` is given; with a `preset` the settings file
        there holds that UI scale. `env` adds to its environment."""
        home = home or os.path.join(self.work, name, 'home')
        if preset is not None:
            write_ui_settings(home, preset)
        host = HostPlay(self.kpadhost, self.bundle, os.path.join(self.work, name),
                        env=dict(self.x.env(), HOME=home, **(env or {})))
        self.addCleanup(host.kill)
        return host.start(*options)

    def wait_for_screen(self, check, what, timeout=None):
        """Takes screenshots (beside self.host's log) until `check(shot)` finds nothing wrong;
        returns that screenshot."""
        self.shots += 1
        pattern = os.path.join(self.host.work_dir, 'screen-%02d-%%02d.png' % self.shots)
        try:
            return self.x.wait_for_screen(check, pattern, self.screen_timeout if timeout is None else timeout)
        except xtest.XTestError as e:
            self.fail('%s: %s' % (what, e))


def main(case, usage):
    """Runs the tests of `case`: KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]."""
    if len(sys.argv) < 5:
        sys.exit(usage)
    case.kpadhost, case.bundle, case.demogen, case.work = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
