#!/usr/bin/env python3
"""Takes that outlive a killed program, as a person meets it: the real Zolvadeck program under
Xvfb with a JACK dummy server, X input only (xdotool), pixel probes on X-server screenshots.

  1. Clicks played into input 1 become takes; EXPORT writes them ("Before"), one more take
     follows, and the program is killed (SIGKILL) once its recovery journal holds every take.
     The next start asks RECOVER TAKES; Return recovers them into the grid, closing asks about
     the unexported takes again, and EXPORT ("After") writes for every take of "Before" a file
     of the same samples, plus one for the last take.
  2. A program whose journal writer stops halfway through its third take's first file (the
     test-only ZOLVADECK_TESTING_HOLD_JOURNAL_IN_TAKE) is killed there: the next start brings
     back the two whole takes, a click on RECOVER answers, and a confirmed quit leaves no
     journal behind.

Every process is started here and stopped by its own id.

  zolvadeck_recovery_gui.py PROGRAM WORK_DIR
"""
import glob
import os
import signal
import sys
import time

from zolvadeck_editor_gui import (EXPORT_BUTTON, ask_to_close, centre, check, check_clean_exit,
                                  close_and_check_quit, choice_dialog, click_until, dialog_shown,
                                  export_through_chooser, feed_hits, filled_cells, learn_and_listen, phase,
                                  press_dialog_button, run_gui_test, start_jack, start_program, wait_until)


def recovery_folder(env):
    return os.path.join(env['HOME'], '.config', 'Zolvadeck', 'Recovery')


def journaled_takes(env):
    """Takes the newest journal's index lists (-1 without an index)."""
    counts = []
    for index in glob.glob(os.path.join(recovery_folder(env), 'session-*', 'index.xml')):
        with open(index) as f:
            counts.append(f.read().count('<TAKE '))
    return max(counts) if counts else -1


def half_written_files(env):
    return glob.glob(os.path.join(recovery_folder(env), 'session-*', '.*.part'))


def wav_samples(path):
    """The bytes of a WAV file's data chunk."""
    with open(path, 'rb') as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], 'little')
        if data[at:at + 4] == b'data':
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return b''


def exported(env, name):
    folder = os.path.join(env['HOME'], 'Documents', name, 'SLOT1')
    return [wav_samples(os.path.join(folder, f)) for f in sorted(os.listdir(folder))] if os.path.isdir(folder) else []


def export_as(editor, x, name, env):
    """EXPORT through JUCE's chooser; returns once the report is shown, and closes it."""
    _, title = choice_dialog(editor, 2)
    click_until(editor, centre(EXPORT_BUTTON), lambda: x.find_window('Export library as'), 'EXPORT opened no chooser')
    export_through_chooser(editor, x, name)
    check(wait_until(20, lambda: dialog_shown(editor, title)), 'no export report after "%s"' % name)
    press_dialog_button(editor, 2, 0, lambda: not dialog_shown(editor, title), 'CLOSE left the report open')
    return exported(env, name)


def kill(app, processes):
    check(processes.stop(app, sig=signal.SIGKILL) == -signal.SIGKILL, 'the program did not die by SIGKILL')


def recovery_question(editor):
    _, title = choice_dialog(editor, 2)
    check(wait_until(20, lambda: dialog_shown(editor, title)), 'no RECOVER TAKES question at start')
    editor.shot('recover-question')
    return title


def run_killed_after_export(program, work, x, processes):
    env = start_jack(work, x, processes, 'killed')
    app, editor = start_program(program, work, x, processes, env, 'killed')
    learn_and_listen(editor)
    phase('takes')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) >= 3)
    before = export_as(editor, x, 'Before', env)
    check(len(before) == len(filled_cells(editor.shot())), '%d files exported' % len(before))
    check(wait_until(5, lambda: journaled_takes(env) <= 0), 'the journal kept takes after EXPORT COMPLETE')

    phase('one more take, then SIGKILL')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) > len(before))
    count = len(filled_cells(editor.shot('before-kill')))
    check(wait_until(10, lambda: journaled_takes(env) == count), 'the journal does not hold the %d takes' % count)
    kill(app, processes)

    phase('recover by Return')
    app, editor = start_program(program, work, x, processes, env, 'killed-again')
    title = recovery_question(editor)
    # Without a window manager the window has the keyboard only once clicked: a click on the
    # question's message does nothing else.
    editor.click((350, 140))
    time.sleep(0.3)
    check(dialog_shown(editor, title), 'a click on the message answered the question')
    editor.x.key('Return')
    check(wait_until(10, lambda: not dialog_shown(editor, title)), 'Return did not answer RECOVER TAKES')
    check(wait_until(15, lambda: len(filled_cells(editor.shot())) == count), 'the takes did not come back')
    editor.shot('recovered')

    # As after a session never exported: closing asks first; CANCEL stays.
    ask_to_close(editor)
    press_dialog_button(editor, 3, 0, lambda: not dialog_shown(editor, choice_dialog(editor, 3)[1]),
                        'CANCEL left the quit question open')

    phase('export the recovered takes')
    after = export_as(editor, x, 'After', env)
    check(len(after) == count, '%d files for %d recovered takes' % (len(after), count))
    remaining = list(after)
    for samples in before:
        check(samples in remaining, 'a file exported before the kill has no sample-identical twin after it')
        remaining.remove(samples)
    close_and_check_quit(editor, app, processes, 'the program did not quit after the export')
    check(not glob.glob(os.path.join(recovery_folder(env), 'session-*')), 'a journal outlived a clean quit')


def run_killed_mid_write(program, work, x, processes):
    env = start_jack(work, x, processes, 'midwrite')   # the first run's server
    held = dict(env, ZOLVADECK_TESTING_HOLD_JOURNAL_IN_TAKE='3')
    app, editor = start_program(program, work, x, processes, held, 'midwrite')
    learn_and_listen(editor)
    phase('takes until the writer holds')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) >= 3)
    check(wait_until(10, lambda: half_written_files(env)), 'the writer did not start the third take')
    check(journaled_takes(env) == 2, 'the index lists %d takes' % journaled_takes(env))
    kill(app, processes)

    phase('recover by a click')
    app, editor = start_program(program, work, x, processes, env, 'midwrite-again')
    title = recovery_question(editor)
    press_dialog_button(editor, 2, 1, lambda: not dialog_shown(editor, title), 'RECOVER did not answer')
    check(wait_until(15, lambda: len(filled_cells(editor.shot())) == 2), 'the two whole takes did not come back')
    editor.shot('recovered-whole')
    check(wait_until(10, lambda: len(glob.glob(os.path.join(recovery_folder(env), 'session-*'))) == 1),
          'the killed journal stayed after its takes were recovered')

    ask_to_close(editor)
    press_dialog_button(editor, 3, 1, lambda: app.poll() is not None, 'the program did not quit after CLOSE')
    check_clean_exit(app, processes)
    check(not glob.glob(os.path.join(recovery_folder(env), 'session-*')), 'a journal outlived a confirmed quit')


def run_all(program, work, x, processes):
    print('-- run 1: killed after an export and one more take')
    run_killed_after_export(program, work, x, processes)
    print('-- run 2: killed while writing a take')
    run_killed_mid_write(program, work, x, processes)


def main():
    return run_gui_test('zolvadeck recovery GUI test', run_all)


if __name__ == '__main__':
    sys.exit(main())
