#!/usr/bin/env python3
"""Zolvadeck.exe under wine on a private Xvfb, driven by X input, checked by pixel probes on X
screenshots and by the files it writes.

A wine prefix of its own, made for a user named "Jürgen" (so the settings, presets and documents
folders have a non-ASCII path).

  1. With ALSA's default device made a JACK device of a JACK server with the dummy backend: the
     window appears at 700 x 304 (the size every run starts at) with the header buttons, slot
     strip, grid and learn panel where the layout puts them; the program streams through the
     device (WASAPI in wine, on ALSA, on JACK): its capture and playback ports are connected to the
     server's. LEARN learns the floor, LISTEN arms, a metronome played into the capture ports
     becomes takes in the grid, and EXPORT through the folder picker writes one 24-bit WAV file per
     take, named <folder>_SLOT1_vNN_rrNN.wav, into the chosen folder under the documents folder.
  2. Without any audio device (the server and ALSA's device gone): the window appears whole.

The scale menu is not used: under wine, JUCE's popup menus take no click or key (they open and
highlight, but pick nothing).

  zolvadeck_under_wine.py WINE_RUN ZOLVADECK_EXE WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'gui'))
import zolvadeck_editor_gui as gui  # noqa: E402
from xtest import XServer, XTestError  # noqa: E402

USER = 'J\u00fcrgen'
BASE = (700, 304)
EXPORT_NAME = 'Kick kit'


class WineEditor(gui.Editor):
    """The editor inside a window that wine frames itself (there is no window manager): the
    frame's borders are measured once, at the known first size, and every probe and click is
    placed in the client area."""

    def __init__(self, x, window, work):
        gui.Editor.__init__(self, x, window, work)
        left, top, width, height = x.geometry(window)
        self.border = (width - BASE[0]) // 2
        self.caption = height - BASE[1] - self.border
        gui.check(self.border >= 0 and self.caption >= 0, 'the window is %dx%d, smaller than the editor' % (width, height))

    def client(self):
        left, top, width, height = self.x.geometry(self.window)
        return (left + self.border, top + self.caption, width - 2 * self.border, height - self.caption - self.border)

    @property
    def scale(self):
        return self.client()[2] / float(BASE[0])

    def shot(self, name=None):
        gui.SHOTS[0] += 1
        image = self.x.screenshot(os.path.join(self.work, (name or 'probe') + '-screen.png'))
        shot = gui.Shot(image.crop(*self.client()), self.scale)
        if name is not None:
            shot.save(os.path.join(self.work, name + '.png'))
        return shot

    def to_screen(self, logical):
        left, top, _, _ = self.client()
        return left + int(logical[0] * self.scale), top + int(logical[1] * self.scale)


def run(cmd, env, **kwargs):
    return subprocess.run(cmd, env=env, **kwargs)


def jack_ports(env, *args):
    return run(['jack_lsp'] + list(args), env, capture_output=True, text=True).stdout.splitlines()


def connected_to(env, port):
    lines = jack_ports(env, '-c', port)
    return [line.strip() for line in lines[1:] if line.startswith((' ', '\t'))]


def write_alsa_config(home):
    """ALSA's default device for wine: a JACK device, both ways stereo, on the dummy backend's ports."""
    with open(os.path.join(home, '.asoundrc'), 'w') as f:
        f.write('pcm.!default { type plug slave.pcm "zvjack" }\n'
                'pcm.zvjack {\n  type jack\n'
                '  playback_ports { 0 system:playback_1 1 system:playback_2 }\n'
                '  capture_ports { 0 system:capture_1 1 system:capture_2 }\n}\n')


def make_prefix(env, work):
    """A prefix for the user Jürgen, booted once; the documents folder is the prefix's own."""
    run(['wineboot', '--init'], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run(['wineserver', '-w'], env)
    profile = os.path.join(env['WINEPREFIX'], 'drive_c', 'users', USER)
    gui.check(os.path.isdir(profile), 'wine made no profile folder for %s' % USER)
    return profile


def choose_folder(editor, x, name):
    """Windows' folder picker, as wine draws it, opened in the documents folder: the folder's name
    typed over the name box's text (clicked first: with no window manager, a click gives the
    focus), then its Save button."""
    chooser = gui.wait_until(30, lambda: x.find_window('Export library as'))
    gui.check(chooser is not None, 'no chooser window titled "Export library as"')
    time.sleep(2.0)
    left, top, width, height = x.geometry(chooser)
    x.window_shot(chooser, os.path.join(editor.work, 'chooser.png'))
    x.click(left + width - 250, top + height - 43)
    time.sleep(0.3)
    x.key('End', 'shift+Home')
    x.type_text('"%s"' % name)   # quoted: the dialog adds no extension of its own
    time.sleep(0.5)
    x.window_shot(chooser, os.path.join(editor.work, 'chooser-typed.png'))
    for attempt in range(3):
        x.click(left + width - 113, top + height - 17)
        if gui.wait_until(5, lambda: x.find_window('Export library as') is None):
            return
        x.window_shot(chooser, os.path.join(editor.work, 'chooser-%d.png' % attempt))
    gui.check(False, 'the chooser did not close')


def start_program(x, processes, wine_run, program, env, label):
    """Zolvadeck.exe under wine; its editor window once it has appeared and settled."""
    processes.start('zolvadeck-' + label, ['bash', wine_run, program], env)
    window = gui.wait_until(240, lambda: x.find_window('Zolvadeck'), interval=0.5)
    gui.check(window is not None, '%s: no window named Zolvadeck' % label)
    time.sleep(3.0)
    return WineEditor(x, x.find_window('Zolvadeck'), processes.work)


def session(program, work, x, processes, wine_run):
    home = os.path.join(work, 'home')
    os.makedirs(home)
    env = dict(x.env(), HOME=home, USER=USER, LOGNAME=USER, WINEPREFIX=os.path.join(work, 'prefix'),
               WINEDEBUG='-all', WINEDLLOVERRIDES='mscoree,mshtml=',
               JACK_DEFAULT_SERVER='zolvadeck-wine-%d' % os.getpid(), JACK_NO_START_SERVER='1',
               JACK_NO_AUDIO_RESERVATION='1')
    env.pop('LD_PRELOAD', None)   # JUCE's X libraries are the Linux programs' concern, not wine's
    gui.phase('prefix')
    profile = make_prefix(env, work)

    # ALSA's default device fed by a JACK server: the program opens it through WASAPI.
    gui.phase('jack')
    write_alsa_config(home)
    jackd = processes.start('jackd', ['jackd', '--no-realtime', '-n', env['JACK_DEFAULT_SERVER'], '-d', 'dummy',
                              '-C', '2', '-P', '2', '-r', '48000', '-p', '256'], env)
    gui.check(gui.wait_until(60, lambda: run(['jack_lsp'], env, capture_output=True).returncode == 0),
              'the JACK server did not start')
    editor = start_program(x, processes, wine_run, program, env, 'jack')
    gui.check_face(editor, 'x1')
    gui.phase('audio')
    capture = gui.wait_until(60, lambda: connected_to(env, 'system:capture_1'))
    gui.check(capture, 'the program opened no capture from ALSA\'s JACK device')
    playback = gui.wait_until(60, lambda: connected_to(env, 'system:playback_1'))
    gui.check(playback, 'the program opened no playback on ALSA\'s JACK device')

    gui.phase('learn')
    gui.learn_and_listen(editor)
    gui.phase('hits')
    metro = processes.start('metro', ['jack_metro', '-n', 'zvhits', '-b', '110', '-f', '700', '-A', '0.6',
                                      '-D', '25'], env)
    port = gui.wait_until(20, lambda: next((p for p in jack_ports(env) if p.startswith('zvhits:')), None))
    gui.check(port is not None, 'the metronome has no port')
    for target in capture:
        run(['jack_connect', port, target], env, check=True)
    gui.check(gui.wait_until(30, lambda: len(gui.filled_cells(editor.shot())) >= 3), 'the hits did not show in the grid')
    processes.stop(metro)
    time.sleep(1.0)
    takes = gui.filled_cells(editor.shot('filled'))

    gui.phase('export')
    documents = os.path.realpath(os.path.join(profile, 'Documents'))   # wine links it to a Linux folder
    gui.click_until(editor, gui.centre(gui.EXPORT_BUTTON), lambda: x.find_window('Export library as'),
                    'EXPORT opened no chooser')
    choose_folder(editor, x, EXPORT_NAME)
    _, report_title = gui.choice_dialog(editor, 2)
    gui.check(gui.wait_until(30, lambda: gui.dialog_shown(editor, report_title)), 'no export report')
    editor.shot('report')
    # Wine's picker is a save dialog that adds the starting name ("autosample_library") to the
    # typed one as an extension: the folder is "Kick kit.autosample_library" there.
    chosen = next((f for f in os.listdir(documents) if f.startswith(EXPORT_NAME)), None)
    gui.check(chosen is not None, 'no export in %s: %s' % (documents, os.listdir(documents)))
    folder = os.path.join(documents, chosen, 'SLOT1')
    files = sorted(os.listdir(folder))
    gui.check(len(files) == len(takes), '%d files for %d takes' % (len(files), len(takes)))
    for name in files:
        gui.check(re.fullmatch(re.escape(chosen) + r'_SLOT1_v\d\d_rr\d\d\.wav', name), 'file name %s' % name)
        gui.check(gui.wav_bits(os.path.join(folder, name)) == 24, '%s is not 24-bit' % name)
    print('zolvadeck under wine: %d takes exported as %s' % (len(files), ', '.join(files)))
    run(['wineserver', '-k'], env, check=False)
    processes.stop(jackd)
    os.remove(os.path.join(home, '.asoundrc'))
    time.sleep(1.0)

    # No audio device at all (the JACK server and ALSA's device gone): the program starts with its
    # editor whole, as the audio-setup fallback promises.
    gui.phase('no device')
    editor = start_program(x, processes, wine_run, program, env, 'nodevice')
    gui.check_face(editor, 'nodevice')

    print('zolvadeck under wine: drawn at 700x304 without a device and with one; recorded through '
          'ALSA from JACK (%s, %s) and exported' % (capture[0], playback[0]))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    wine_run, program, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    processes = gui.Processes(work)
    try:
        with XServer(os.path.join(work, 'x'), 1600, 900) as x:
            env = None
            try:
                session(program, work, x, processes, wine_run)
            finally:
                run(['wineserver', '-k'], dict(os.environ, WINEPREFIX=os.path.join(work, 'prefix')), check=False)
                processes.stop_all()
        print('zolvadeck under wine passed')
        return 0
    except (gui.Failure, XTestError, OSError) as failure:
        print('FAIL: %s (screenshots and logs in %s)' % (failure, work), file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main())
