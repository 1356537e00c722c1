#!/usr/bin/env python3
"""A first start on the ALSA device that forwards to a JACK server, as a new user meets it: the
real Zolvadeck program under Xvfb with no settings file, a JACK dummy server running and ALSA's
"jack" device (from libasound2-plugins) listed first, X input only (xdotool), pixel probes on
X-server screenshots.

  The program opens that ALSA device (its capture and playback reach the server as JACK clients
  of their own) and keeps running; LEARN, LISTEN and clicks played into the device's first
  capture port become takes; EXPORT through JUCE's chooser window writes one 24-bit WAV file per
  take; closing then quits at once.

Every process is started here and stopped by its own id.

  zolvadeck_alsa_first_start_gui.py PROGRAM WORK_DIR
"""
import os
import subprocess
import sys
import time

from zolvadeck_editor_gui import (EXPORT_BUTTON, centre, check, choice_dialog, click_until, close_and_check_quit,
                                  dialog_shown, export_through_chooser, filled_cells, learn_and_listen,
                                  open_editor, phase, press_dialog_button, run_gui_test, settings_file, start_jack,
                                  wait_until, wav_bits)

FOLDER_NAME = 'First kit'


def jack_ports(env):
    lines = subprocess.run(['jack_lsp'], env=env, capture_output=True, text=True).stdout.splitlines()
    return [line.strip() for line in lines]


def alsa_capture_port(env):
    """The first input port of the JACK client ALSA's "jack" device opens for the program's capture."""
    return next((port for port in jack_ports(env) if port.startswith('Zolvadeck.C.') and port.endswith(':in_000')),
                None)


def feed_hits(env, processes, until):
    """Clicks played into the ALSA device's first capture port until the screen passes `until`."""
    metro = processes.start('metro', ['jack_metro', '-n', 'zvhits', '-b', '110', '-f', '700', '-A', '0.6',
                                      '-D', '25'], env)
    port = wait_until(20, lambda: next((p for p in jack_ports(env) if p.startswith('zvhits:')), None))
    check(port is not None, 'the click player has no port')
    subprocess.run(['jack_connect', port, alsa_capture_port(env)], env=env, check=True)
    check(wait_until(30, until), 'the hits did not show in the grid')
    processes.stop(metro)
    time.sleep(1.0)


def run(program, work, x, processes):
    env = start_jack(work, x, processes, 'alsa', alsa_plugins=True)
    check(not os.path.exists(os.path.join(env['HOME'], '.config', 'Zolvadeck')), 'a settings folder before the start')
    app = processes.start('zolvadeck-alsa', [program], env)
    editor = open_editor(x, work)

    phase('first start')
    check(wait_until(20, lambda: alsa_capture_port(env) is not None),
          'the program opened no ALSA device on the server: %s' % jack_ports(env))
    check(wait_until(20, lambda: 'deviceType="ALSA"' in settings_file(env)
                     and 'audioInputDeviceName="JACK Audio Connection Kit"' in settings_file(env)),
          'the settings do not name the ALSA "jack" device: %s' % settings_file(env))
    time.sleep(2.0)
    check(app.poll() is None, 'the program ended on its first start (exit code %s)' % app.returncode)

    phase('learn')
    learn_and_listen(editor)
    phase('hits')
    feed_hits(env, processes, lambda: len(filled_cells(editor.shot())) >= 2)
    takes = filled_cells(editor.shot('takes'))

    phase('export')
    _, report_title = choice_dialog(editor, 2)
    click_until(editor, centre(EXPORT_BUTTON), lambda: x.find_window('Export library as'), 'EXPORT opened no chooser')
    export_through_chooser(editor, x, FOLDER_NAME)
    check(wait_until(20, lambda: dialog_shown(editor, report_title)), 'no export report')
    editor.shot('report')
    folder = os.path.join(env['HOME'], 'Documents', FOLDER_NAME, 'SLOT1')
    files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(len(files) == len(takes), '%d files for %d takes' % (len(files), len(takes)))
    check(all(wav_bits(os.path.join(folder, name)) == 24 for name in files), 'the files are not 24-bit')
    press_dialog_button(editor, 2, 0, lambda: not dialog_shown(editor, report_title), 'CLOSE left the report open')

    phase('close')
    close_and_check_quit(editor, app, processes, 'the program did not quit after a complete export')


def main():
    return run_gui_test('zolvadeck ALSA first start GUI test', run)


if __name__ == '__main__':
    sys.exit(main())
