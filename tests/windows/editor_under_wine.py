#!/usr/bin/env python3
"""The Windows build's editor drawn: kpadhost.exe play, under wine on a private Xvfb, opens
Kestorpad's editor with a drum loop playing, and an X screenshot shows the editor's background,
logo, knobs and matrix buttons where its layout puts them (the same pixel probes as the Linux
editor test). Wine draws the window itself (no window manager), so the editor's place on the
screen comes from the host's "playing" report.

    editor_under_wine.py WINE_RUN KPADHOST_EXE BUNDLE LOOP WORK_DIR
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'gui'))
import kestorpad_editor_probes  # noqa: E402
import xtest  # noqa: E402
from kpadhost_play import HostPlay  # noqa: E402

ORIGIN = (40, 40)


def windows_path(env, path):
    return subprocess.run(['winepath', '-w', path], env=env, check=True, capture_output=True,
                          text=True).stdout.strip()


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    wine_run, kpadhost, bundle, loop, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # The host's arguments name files the Windows way; the launcher puts wine in front.
    launcher = os.path.join(work, 'kpadhost')
    with open(launcher, 'w') as f:
        f.write('#!/bin/sh\nexec bash "%s" "%s" "$@"\n' % (wine_run, kpadhost))
    os.chmod(launcher, 0o755)

    layout = kestorpad_editor_probes.EditorLayout(0)
    with xtest.XServer(os.path.join(work, 'x'), 1024, 600) as x:
        env = x.env(dict(os.environ))
        env.pop('LD_PRELOAD', None)   # JUCE's X libraries are the Linux programs' concern, not wine's
        home = os.path.join(work, 'home')
        os.makedirs(home)
        host = HostPlay(launcher, windows_path(env, bundle), os.path.join(work, 'play'), env=env)
        host.control_file = windows_path(env, host.control_file)
        try:
            host.start('--in', windows_path(env, loop), '--seconds', 120,
                       '--window-origin', '%d,%d' % ORIGIN)
            playing = host.wait_event('playing', timeout=120)
            window = playing['windows'][0]
            x.wait_for_screen(
                lambda image: kestorpad_editor_probes.probe_failures(image, window['x'], window['y'], layout),
                os.path.join(work, 'screen-%02d.png'), timeout=60)
            print('windows editor: drawn at %d,%d (%dx%d), every probe holds'
                  % (window['x'], window['y'], window['width'], window['height']))
        except Exception as e:
            print('windows editor: FAILED %s (host log: %s)' % (e, os.path.join(work, 'play', 'kpadhost.log')),
                  file=sys.stderr)
            host.kill()
            sys.exit(1)
        host.kill()
        subprocess.run(['wineserver', '-k'], env=env, check=False)


if __name__ == '__main__':
    main()
