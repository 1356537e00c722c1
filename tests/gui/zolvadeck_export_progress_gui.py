#!/usr/bin/env python3
"""An export of a full grid to a slow disk, as a person meets it: the real Zolvadeck program under
Xvfb with a JACK dummy server, X input only (xdotool), pixel probes on X-server screenshots. The
disk is slowed by a small library loaded with LD_PRELOAD (named by TOVARU_SLOW_DISK_LIBRARY):
every file created below the folders named "Slow..." in the documents folder takes 200 ms more.

  Clicks played into input 1 fill all 60 cells. EXPORT into "Slow kit": while the files are
  written the window answers (of five moves of the pointer onto CANCEL, the median shows the
  button's hover highlight on screen within 100 ms and none takes a second; the panel's count
  changes; the slot meter follows clicks played into input 1). CANCEL stops it after the current file: EXPORT
  INCOMPLETE, fewer than 60 whole files and no more afterwards. An export into a quick folder
  then reports EXPORT COMPLETE with all 60. A third export to the slow disk: closing the window
  asks; WAIT lets it go on; STOP AND QUIT quits after the current file.

Every process is started here and stopped by its own id.

  zolvadeck_export_progress_gui.py PROGRAM WORK_DIR
"""
import os
import statistics
import subprocess
import sys
import time

from zolvadeck_editor_gui import (EXPORT_BUTTON, buttons_shown, centre, check, check_clean_exit, choice_dialog,
                                  click_until, export_through_chooser, feed_hits, filled_cells, is_gold,
                                  learn_and_listen, phase, press_dialog_button, run_gui_test, start_jack,
                                  start_program, wait_until)

SLOW_FILE_MS = 200
# A choice dialog's message area at x1: below the title row, above the buttons.
MESSAGE_AREA = (225, 121, 250, 54)
# The meter column beside the slot strip (logical units), dimmed under a dialog but drawn.
SLOT_METER = (141, 76, 16, 170)


def title_width(editor):
    """How wide the dialog's gold title is, in pixels (EXPORT INCOMPLETE is wider than EXPORT COMPLETE)."""
    shot = editor.shot()
    x, y, w, h = choice_dialog(editor, 2)[1]
    x, w = x - 60, w + 120   # the title row's middle, wide enough for the longest title
    columns = [px for px in range(int(x), int(x + w)) if any(is_gold(shot.pixel(px, py)) for py in range(int(y), int(y + h)))]
    return columns[-1] - columns[0] + 1 if columns else 0


def export_to(editor, x, name):
    click_until(editor, centre(EXPORT_BUTTON), lambda: x.find_window('Export library as'), 'EXPORT opened no chooser')
    export_through_chooser(editor, x, name)


def wav_files(folder):
    try:
        return sorted(os.listdir(os.path.join(folder, 'SLOT1')))
    except OSError:
        return []


class HoverProbe:
    """The CANCEL button of the progress panel and a patch of its body left of its text: dark,
    lighter while the pointer is over the button."""

    def __init__(self, editor):
        self.x = editor.x
        buttons, _ = choice_dialog(editor, 1)
        left, top, _, _ = editor.x.geometry(editor.window)
        self.on = (left + buttons[0][0], top + buttons[0][1])
        self.away = (self.on[0], self.on[1] - round(40 * editor.scale))
        self.patch = (self.on[0] - round(44 * editor.scale), self.on[1] - 2, 6, 5)
        self.x.move(*self.away)
        time.sleep(0.3)
        self.dark = self.brightness()

    def brightness(self):
        image = self.x.grab(*self.patch)
        return sum(sum(image.pixel(px, py)) for px in range(image.width) for py in range(image.height)) / 30.0

    def latency(self):
        """Seconds from the pointer's arrival on the button to its highlight on screen."""
        self.x.move(*self.away)
        check(wait_until(2, lambda: self.brightness() < self.dark + 5, interval=0.01),
              'the highlight stayed after the pointer left')
        self.x.move(*self.on)
        moved = time.monotonic()
        lit = wait_until(2, lambda: self.brightness() > self.dark + 15, interval=0.003)
        return time.monotonic() - moved if lit else float('inf')


def play_clicks(env, processes):
    """Clicks into input 1 that keep the slot's meter moving (the full grid records no more)."""
    metro = processes.start('meter-clicks', ['jack_metro', '-n', 'zvmeter', '-b', '140', '-f', '700', '-A', '0.3',
                                             '-D', '25'], env)
    port = wait_until(20, lambda: next((line.strip() for line in subprocess.run(
        ['jack_lsp'], env=env, capture_output=True, text=True).stdout.splitlines() if line.startswith('zvmeter:')), None))
    check(port is not None, 'the click player has no port')
    subprocess.run(['jack_connect', port, 'Zolvadeck:in_1'], env=env, check=True)
    return metro


def check_window_answers(editor, folder):
    """During the slow export: five hover round trips on CANCEL, a count that moves on and a slot
    meter that follows the clicks."""
    probe = HoverProbe(editor)
    latencies = [probe.latency() for _ in range(5)]
    print('hover highlight after %s ms' % ', '.join('%.0f' % (1000 * t) for t in latencies), flush=True)
    check(statistics.median(latencies) < 0.1, 'the window answered a hover in %.0f ms (median)'
          % (1000 * statistics.median(latencies)))
    check(max(latencies) < 1.0, 'one hover took %.0f ms' % (1000 * max(latencies)))

    left, top, _, _ = editor.x.geometry(editor.window)
    s = editor.scale
    area = [round(v * s) for v in MESSAGE_AREA]

    def message_pixels():
        return editor.x.grab(left + area[0], top + area[1], area[2], area[3]).rows

    first = message_pixels()
    check(wait_until(3, lambda: message_pixels() != first, interval=0.05), 'the panel\'s count did not change')

    def meter_pixels():
        x, y, w, h = [round(v * s) for v in SLOT_METER]
        return editor.x.grab(left + x, top + y, w, h).rows

    first = meter_pixels()
    check(wait_until(3, lambda: meter_pixels() != first, interval=0.05), 'the slot meter stood still')
    check(0 < len(wav_files(folder)) < 60, 'the export is not under way (%d files)' % len(wav_files(folder)))


def run(program, work, x, processes):
    env = start_jack(work, x, processes, 'export-progress')
    documents = os.path.join(env['HOME'], 'Documents')
    env = dict(env, LD_PRELOAD=env['LD_PRELOAD'] + ':' + os.environ['TOVARU_SLOW_DISK_LIBRARY'],
               TOVARU_SLOW_DISK=os.path.join(documents, 'Slow'), TOVARU_SLOW_DISK_MS=str(SLOW_FILE_MS))
    app, editor = start_program(program, work, x, processes, env, 'export-progress')
    learn_and_listen(editor)
    phase('60 hits')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) == 60, bpm=140, amplitude=0.05,
               seconds=45)
    editor.shot('full-grid')

    phase('slow export')
    slow = os.path.join(documents, 'Slow kit')
    clicks = play_clicks(env, processes)
    export_to(editor, x, 'Slow kit')
    check(wait_until(10, lambda: buttons_shown(editor, 1)), 'no progress panel with CANCEL')
    editor.shot('progress')
    check_window_answers(editor, slow)

    phase('cancel')
    press_dialog_button(editor, 1, 0, lambda: buttons_shown(editor, 2), 'CANCEL brought no report')
    processes.stop(clicks)
    editor.shot('report-cancelled')
    cancelled_title = title_width(editor)
    kept = wav_files(slow)
    check(0 < len(kept) < 60, 'CANCEL left %d files' % len(kept))
    check(all(name.endswith('.wav') and not name.startswith('.') for name in kept), 'unfinished files: %s' % kept)
    time.sleep(3 * SLOW_FILE_MS / 1000.0)
    check(wav_files(slow) == kept, 'files were written after the report')
    press_dialog_button(editor, 2, 0, lambda: not buttons_shown(editor, 2), 'CLOSE left the report open')

    phase('complete export')
    quick = os.path.join(documents, 'Quick kit')
    export_to(editor, x, 'Quick kit')
    check(wait_until(20, lambda: buttons_shown(editor, 2)), 'no report after the quick export')
    editor.shot('report-complete')
    check(len(wav_files(quick)) == 60, '%d files in the quick folder' % len(wav_files(quick)))
    complete_title = title_width(editor)
    check(cancelled_title > complete_title + 5, 'the cancelled report\'s title (%d px) is not EXPORT INCOMPLETE '
          'beside EXPORT COMPLETE (%d px)' % (cancelled_title, complete_title))
    press_dialog_button(editor, 2, 0, lambda: not buttons_shown(editor, 2), 'CLOSE left the report open')

    phase('quit during an export')
    slower = os.path.join(documents, 'Slow2')
    export_to(editor, x, 'Slow2')
    check(wait_until(10, lambda: buttons_shown(editor, 1)), 'no progress panel with CANCEL')
    # Everything is exported, yet the running export makes closing ask.
    x.close_window(editor.window)
    check(wait_until(10, lambda: buttons_shown(editor, 2)), 'closing during the export asked nothing')
    editor.shot('quit-question')
    press_dialog_button(editor, 2, 0, lambda: buttons_shown(editor, 1), 'WAIT did not go back to the progress')
    written = len(wav_files(slower))
    check(wait_until(3, lambda: len(wav_files(slower)) > written), 'the export stopped after WAIT')
    x.close_window(editor.window)
    check(wait_until(10, lambda: buttons_shown(editor, 2)), 'closing again asked nothing')
    press_dialog_button(editor, 2, 1, lambda: app.poll() is not None, 'STOP AND QUIT did not quit')
    check_clean_exit(app, processes)
    check(0 < len(wav_files(slower)) < 60, 'STOP AND QUIT left %d files' % len(wav_files(slower)))


def main():
    return run_gui_test('zolvadeck export progress GUI test', run)


if __name__ == '__main__':
    sys.exit(main())
