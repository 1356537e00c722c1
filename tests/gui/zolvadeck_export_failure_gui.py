#!/usr/bin/env python3
"""An export that cannot write every file, as a person meets it: the real Zolvadeck program under
Xvfb with a JACK dummy server, X input only (xdotool), pixel probes on X-server screenshots.

  After LEARN, LISTEN and clicks played into input 1 have become takes, one file name of the
  export is taken by a folder. EXPORT into that folder (through JUCE's chooser window and its
  overwrite question) shows EXPORT INCOMPLETE with the system's reason as a fifth line. Its
  NEW SESSION asks first (UNEXPORTED SAMPLES) and CANCEL keeps every take; closing the window
  still asks about the unexported takes. A second incomplete export's NEW SESSION, confirmed,
  empties the grid, and then closing quits at once.

Every process is started here and stopped by its own id.

  zolvadeck_export_failure_gui.py PROGRAM WORK_DIR
"""
import os
import sys

from zolvadeck_editor_gui import (EXPORT_BUTTON, buttons_shown, centre, check, choice_dialog, click_until,
                                  close_and_check_quit, dialog_shown, ask_to_close, export_through_chooser,
                                  feed_hits, filled_cells, is_cream_text, learn_and_listen, phase,
                                  press_dialog_button, run_gui_test, start_jack, start_program, wait_until)

FOLDER_NAME = 'Kick kit'
# A choice dialog's message area at x1: below the title row, above the buttons.
MESSAGE_AREA = (225, 121, 250, 54)


def message_height(editor):
    """How tall the dialog's message is (logical units): about 50 for five lines, 10 for one."""
    shot = editor.shot()
    x, y, w, h = MESSAGE_AREA
    rows = [row for row in range(y, y + h) if shot.count((x, row, w, 1), is_cream_text) >= 2]
    return rows[-1] - rows[0] + 1 if rows else 0


def export_blocked(editor, x, folder):
    """EXPORT into the folder, whose first file name is taken by a folder; returns when the
    report is shown."""
    _, title = choice_dialog(editor, 2)
    click_until(editor, centre(EXPORT_BUTTON), lambda: x.find_window('Export library as'), 'EXPORT opened no chooser')
    export_through_chooser(editor, x, FOLDER_NAME, overwrite=True)
    # The report, with its two buttons, replaces the export's progress panel with its one.
    check(wait_until(20, lambda: dialog_shown(editor, title) and buttons_shown(editor, 2)), 'no export report')
    check(os.path.isdir(os.path.join(folder, 'SLOT1', FOLDER_NAME + '_SLOT1_v01_rr01.wav', 'keep')),
          'the folder in the way of a file was touched')
    return title


def run(program, work, x, processes):
    env = start_jack(work, x, processes, 'export-failure')
    app, editor = start_program(program, work, x, processes, env, 'export-failure')
    learn_and_listen(editor)
    phase('hits')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) >= 2)
    takes = filled_cells(editor.shot('takes'))

    folder = os.path.join(env['HOME'], 'Documents', FOLDER_NAME)
    os.makedirs(os.path.join(folder, 'SLOT1', FOLDER_NAME + '_SLOT1_v01_rr01.wav', 'keep'))

    phase('incomplete export')
    title = export_blocked(editor, x, folder)
    check(message_height(editor) > 45, 'the report does not have five lines (%d high)' % message_height(editor))
    editor.shot('report-incomplete')
    written = sorted(os.listdir(os.path.join(folder, 'SLOT1')))
    check(len(written) == len(takes), 'the SLOT1 folder holds %s for %d takes' % (written, len(takes)))

    phase('new session asks')
    press_dialog_button(editor, 2, 1, lambda: message_height(editor) < 20, 'NEW SESSION asked nothing')
    editor.shot('new-session-question')
    press_dialog_button(editor, 2, 0, lambda: message_height(editor) > 45, 'CANCEL did not go back to the report')
    press_dialog_button(editor, 2, 0, lambda: not dialog_shown(editor, title), 'CLOSE left the report open')
    check(filled_cells(editor.shot('kept')) == takes, 'takes went without a question')

    phase('quit still asks')
    ask_to_close(editor)
    press_dialog_button(editor, 3, 0, lambda: not dialog_shown(editor, choice_dialog(editor, 3)[1]),
                        'CANCEL left the quit question open')
    check(app.poll() is None, 'the program quit after CANCEL')

    phase('new session confirmed')
    export_blocked(editor, x, folder)
    press_dialog_button(editor, 2, 1, lambda: message_height(editor) < 20, 'NEW SESSION asked nothing')
    press_dialog_button(editor, 2, 1, lambda: not dialog_shown(editor, title), 'NEW SESSION left a dialog open')
    check(wait_until(10, lambda: not filled_cells(editor.shot())), 'NEW SESSION did not empty the grid')

    # Nothing unexported is left: closing quits at once.
    close_and_check_quit(editor, app, processes, 'the program did not quit after NEW SESSION')


def main():
    return run_gui_test('zolvadeck export failure GUI test', run)


if __name__ == '__main__':
    sys.exit(main())
