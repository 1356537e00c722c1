#!/usr/bin/env python3
"""A lost audio server, as a person meets it: the real Zolvadeck program under Xvfb with this
test's own JACK dummy server, X input only (xdotool), pixel probes on X-server screenshots.

  1. After LEARN, LISTEN and clicks played into input 1 have become takes, the JACK server is
     killed: the "Audio Settings" alert appears, and after its OK LISTEN is off and the takes
     stay. The server is started again: within 5 s the program's ports are back without any
     input, and after LEARN and LISTEN a new hit records a take.
  2. A start while the server is down shows the alert and leaves the settings file's device
     setup as it was, also after quitting.

Every process is started here and stopped by its own id.

  zolvadeck_device_loss_gui.py PROGRAM WORK_DIR
"""
import os
import re
import subprocess
import sys
import time

from zolvadeck_editor_gui import (ask_to_close, check, feed_hits, filled_cells, learn_and_listen, open_editor,
                                  phase, press_dialog_button, run_gui_test, settings_file, start_jack, start_program,
                                  wait_until)


def jack_server(processes):
    return next(p for p in processes.running if p.args[0] == 'jackd')


def program_ports(env):
    listing = subprocess.run(['jack_lsp'], env=env, capture_output=True, text=True)
    return listing.returncode == 0 and 'Zolvadeck:in_1' in listing.stdout


def listening(editor):
    """The red frame LISTEN draws around the grid."""
    return editor.shot().near((159.5, 170), lambda p: p[0] > 100 and p[1] < 80 and p[2] < 80)


def dismiss_alert(x, alert):
    """The alert's one button, centred at its bottom."""
    left, top, width, height = x.geometry(alert)
    for _ in range(3):
        x.click(left + width // 2, top + height - 24)
        if wait_until(5, lambda: x.find_window('Audio Settings') is None):
            return
    check(False, 'OK left the alert open')


def device_setup(text):
    """The settings file's saved device setup (the DEVICESETUP element), or ''."""
    found = re.search(r'<DEVICESETUP[^>]*>', text.replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"'))
    return found.group(0) if found else ''


def lose_and_regain_the_server(program, work, x, processes):
    env = start_jack(work, x, processes, 'loss')
    app, editor = start_program(program, work, x, processes, env, 'loss')
    learn_and_listen(editor)
    phase('hits')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) >= 1)
    takes = filled_cells(editor.shot('takes'))
    jackd_args = jack_server(processes).args

    phase('server killed')
    processes.stop(jack_server(processes))
    alert = wait_until(5, lambda: x.find_window('Audio Settings'))
    check(alert is not None, 'no "Audio Settings" alert after the server went away')
    x.window_shot(alert, os.path.join(work, 'alert.png'))
    dismiss_alert(x, alert)
    check(wait_until(3, lambda: not listening(editor)), 'LISTEN stayed on without a server')
    check(filled_cells(editor.shot('lost')) == takes, 'takes changed when the server went away')

    phase('server back')
    processes.start('jackd', jackd_args, env)
    started = time.monotonic()
    check(wait_until(10, lambda: program_ports(env)), 'the program did not reconnect to the server')
    took = time.monotonic() - started
    print('ports back %.1f s after the server was started' % took)
    check(took <= 5.0, 'the ports came back only after %.1f s' % took)
    check(not listening(editor), 'LISTEN came back on by itself')

    phase('a new hit')
    learn_and_listen(editor)
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) > len(takes))
    editor.shot('new-take')

    ask_to_close(editor)
    press_dialog_button(editor, 3, 1, lambda: app.poll() is not None, 'the program did not quit after CLOSE')
    processes.running.remove(app)
    return env


def start_without_the_server(program, work, x, processes, env):
    phase('start with the server down')
    processes.stop(jack_server(processes))
    saved = device_setup(settings_file(env))
    check('audioOutputDeviceName="system"' in saved, 'no saved JACK setup to keep: %r' % saved)

    app = processes.start('zolvadeck-down', [program], env)
    editor = open_editor(x, work)
    alert = wait_until(5, lambda: x.find_window('Audio Settings'))
    check(alert is not None, 'a start without the saved device showed nothing')
    editor.shot('start-down')
    dismiss_alert(x, alert)
    time.sleep(4)   # past the settings file's save delay
    check(device_setup(settings_file(env)) == saved, 'the start replaced the saved device setup: %r'
          % device_setup(settings_file(env)))

    x.close_window(editor.window)
    check(wait_until(20, lambda: app.poll() is not None), 'the program did not quit')
    processes.running.remove(app)
    check(device_setup(settings_file(env)) == saved, 'quitting replaced the saved device setup: %r'
          % device_setup(settings_file(env)))


def run(program, work, x, processes):
    env = lose_and_regain_the_server(program, work, x, processes)
    start_without_the_server(program, work, x, processes, env)


def main():
    return run_gui_test('zolvadeck device loss GUI test', run)


if __name__ == '__main__':
    sys.exit(main())
