#!/usr/bin/env python3
"""Zolvadeck's editor as a person uses it: the real program under Xvfb, driven
by X input only (xdotool), checked by pixel probes on X-server screenshots.

  1. With a JACK dummy server and no system fonts (JUCE_FONT_PATH names an
     empty folder): the header buttons, slot strip, 12 x 5 grid and learn panel
     at 700 x 304, 1050 x 456 and 1400 x 608 (chosen in the scale menu); then a
     LEARN click counts down and learns the floor, LISTEN arms, clicks played
     into input 1 become takes whose cells show their level texts, a click on a
     cell previews it with a flash, and closing asks about the unexported takes.
  2. Without any audio device: a LEARN request stays pending ("Shhh" stays).

Every process is started here and stopped by its own id.

  zolvadeck_editor_gui.py PROGRAM WORK_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from Xlib import X

from xtest import XServer, XTestError

# Logical layout (700 x 304 units) of what the probes look at.
LEARN_BUTTON = (335, 45, 48, 10)
LISTEN_BUTTON = (7, 76, 68, 35)
UI_SCALE_BUTTON = (679, 283, 14, 14)
GRID = (161, 76, 529, 191)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(seconds, predicate, interval=0.1):
    end = time.time() + seconds
    while time.time() < end:
        result = predicate()
        if result:
            return result
        time.sleep(interval)
    return predicate()


def cell_rect(column, row):
    x, y, w, h = GRID
    gap = max(w / 532.0 * 4.0, 1.0)
    cw, ch = (w - 11 * gap) / 12.0, (h - 4 * gap) / 5.0
    return (x + column * (cw + gap), y + row * (ch + gap), cw, ch)


def centre(rect):
    x, y, w, h = rect
    return (x + w / 2.0, y + h / 2.0)


class Processes:
    def __init__(self, work):
        self.work = work
        self.running = []

    def start(self, name, args, env):
        log = open(os.path.join(self.work, name + '.log'), 'w')
        process = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.running.append(process)
        return process

    def stop(self, process, sig=signal.SIGTERM, timeout=20):
        if process.poll() is None:
            process.send_signal(sig)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = None
        if process in self.running:
            self.running.remove(process)
        return code

    def stop_all(self):
        for process in reversed(list(self.running)):
            self.stop(process, timeout=5)


def find_settled(x, title, size=(700, 304), seconds=30):
    """The program's window once it has the editor's size and keeps it: the program replaces its
    first window when it switches to a native title bar."""
    end = time.time() + seconds
    last = None
    while time.time() < end:
        window = x.find_window(title)
        try:
            fits = window is not None and tuple(x.geometry(window)[2:]) == size
        except Exception:
            fits = False
        if fits and last is not None and window.id == last.id:
            return window
        last = window if fits else None
        time.sleep(0.5)
    return None


def viewable_windows(x):
    result = []
    for w in x.root.query_tree().children:
        try:
            if w.get_attributes().map_state == X.IsViewable:
                result.append(w)
        except Exception:
            pass
    return result


class Shot:
    """A screenshot of the editor's window with probes in logical units at a scale."""

    def __init__(self, image, scale):
        self.image, self.scale = image, scale
        self.width, self.height = image.width, image.height

    def pixel(self, px, py):
        return self.image.pixel(px, py)

    def at(self, point):
        return self.pixel(int(point[0] * self.scale), int(point[1] * self.scale))

    def area(self, rect):
        x, y, w, h = rect
        s = self.scale
        for py in range(int(y * s), int((y + h) * s)):
            for px in range(int(x * s), int((x + w) * s)):
                yield self.pixel(px, py)

    def count(self, rect, predicate):
        return sum(1 for p in self.area(rect) if predicate(p))

    def near(self, point, predicate, reach=1):
        px, py = int(point[0] * self.scale), int(point[1] * self.scale)
        return any(predicate(self.pixel(x, y)) for x in range(px - reach, px + reach + 1)
                   for y in range(py - reach, py + reach + 1))

    def brightness(self, rect):
        values = [sum(p) / 3.0 for p in self.area(rect)]
        return sum(values) / max(1, len(values))

    def save(self, path):
        self.image.save(path)


def is_gold(p):
    return p[0] > 150 and p[1] > 120 and p[2] < p[0] - 40


def is_blue(p, minimum=40):
    return p[2] > minimum and p[2] > p[0] + 20


def is_slot_one_colour(p, minimum=60):
    return p[0] > minimum and p[1] < p[0] * 0.7 and p[2] < 40


def is_cream_text(p):
    return p[0] > 170 and p[1] > 160 and p[2] > 140


class Editor:
    def __init__(self, x, window, work):
        self.x, self.window, self.work = x, window, work

    @property
    def scale(self):
        return self.x.geometry(self.window)[2] / 700.0

    def shot(self, name=None):
        path = os.path.join(self.work, (name or 'probe') + '.png')
        return Shot(self.x.window_shot(self.window, path), self.scale)

    def to_screen(self, logical):
        left, top, _, _ = self.x.geometry(self.window)
        s = self.scale
        return left + int(logical[0] * s), top + int(logical[1] * s)

    def click(self, logical):
        self.x.click(*self.to_screen(logical))

    def choose_scale(self, item):
        """Opens the scale menu by its button and clicks item 0, 1 or 2."""
        before = {w.id for w in viewable_windows(self.x)}
        self.click(centre(UI_SCALE_BUTTON))
        menu = wait_until(5, lambda: next((w for w in viewable_windows(self.x) if w.id not in before), None))
        check(menu is not None, 'the scale menu did not open')
        left, top, width, height = self.x.geometry(menu)
        item_height = round(22 * self.scale)
        border = (height - 3 * item_height) / 2.0
        self.x.move(left + width // 2, top + int(border + item_height * (item + 0.5)))
        time.sleep(0.2)
        self.x.xdotool('click', 1)
        size = (round(700 * (1.0, 1.5, 2.0)[item]), round(304 * (1.0, 1.5, 2.0)[item]))
        check(wait_until(5, lambda: tuple(self.x.geometry(self.window)[2:]) == size),
              'the editor is not %dx%d after choosing item %d' % (size + (item,)))
        time.sleep(0.3)


def check_face(editor, label):
    """Header buttons, slot strip, grid and learn panel where the layout puts them."""
    shot = editor.shot('face-' + label)
    s = editor.scale
    check((shot.width, shot.height) == (round(700 * s), round(304 * s)), label + ': window is %dx%d' % (shot.width, shot.height))
    check(sum(shot.at((350, 4))) > 40, label + ': no background art in the header')
    check(sum(shot.at((158, 150))) < 20, label + ': the panel area is not black')

    # SETTINGS (gold, enabled) with its text, EXPORT beside it, the "?" and scale buttons.
    check(shot.near((612, 37), is_gold), label + ': no gold SETTINGS outline')
    check(shot.count((616, 29, 56, 16), lambda p: p[0] > 120 and p[2] < p[0]) > 15, label + ': SETTINGS shows no text')
    check(shot.near((540, 37), lambda p: p[0] > 40 and p[2] < p[0]), label + ': no EXPORT outline')
    check(shot.near((661, 290), lambda p: p[0] > 100 and p[2] < p[0]), label + ': no "?" button')
    check(shot.count((681, 285, 10, 10), lambda p: p[0] > 100 and p[2] < p[0]) > 3, label + ': no magnifier')
    check(shot.count((276, 285, 148, 10), is_gold) > 10, label + ': the preset button shows no DEFAULT')

    # LISTEN and CLEAR (blue outlines), the value boxes with their values.
    for y in (93, 132):
        check(shot.near((7, y), is_blue), label + ': no header button outline at y %d' % y)
    for y in (171, 210, 249):
        check(shot.near((7, y), lambda p: is_blue(p, 120)), label + ': no value box at y %d' % y)
        check(shot.count((25, y - 2, 32, 12), lambda p: p[2] > 150) > 5, label + ': a value box shows no value')

    # Slot strip: the selected card in slot 1's colour joined to the meter column.
    check(shot.near((79, 93), is_slot_one_colour), label + ': slot 1 card outline missing')
    check(shot.near((157, 170), is_slot_one_colour), label + ': the selection does not reach the meter column')
    check(shot.count((82, 89, 52, 9), is_cream_text) > 5, label + ': slot 1 shows no name')

    # The 12 x 5 grid: every cell drawn, gaps black.
    for row in range(5):
        for column in range(12):
            x, y, w, h = cell_rect(column, row)
            check(shot.near((x + 1, y + h / 2), lambda p: p[0] > 30), label + ': cell %d,%d has no outline' % (column, row))
            check(sum(shot.at((x + w / 2, y + h / 2))) > 8, label + ': cell %d,%d is not drawn' % (column, row))
    gap_x = cell_rect(0, 0)[0] + cell_rect(0, 0)[2] + 1.9
    check(sum(shot.at((gap_x, 100))) < 20, label + ': the grid has no gaps')

    # Learn panel: LEARN in slot 1's colour, the slot label.
    check(shot.near((335.5, 50), is_slot_one_colour), label + ': no LEARN button')
    check(shot.count((428, 47, 30, 8), is_slot_one_colour) > 5, label + ': no slot label in the learn panel')


def open_editor(x, work):
    """The program's window, moved to the screen's corner as a window manager might place it."""
    window = find_settled(x, 'Zolvadeck')
    check(window is not None, 'no window')
    x.move_window(window, 0, 0)
    check(wait_until(5, lambda: x.geometry(window)[:2] == (0, 0)), 'the window did not move')
    time.sleep(1.0)
    return Editor(x, window, work)


def run_with_jack(program, work, x, processes):
    env = dict(x.env(), HOME=os.path.join(work, 'home-jack'),
               JACK_DEFAULT_SERVER='zolvadeck-gui-%d' % os.getpid(), JACK_NO_AUDIO_RESERVATION='1',
               JACK_NO_START_SERVER='1', JUCE_FONT_PATH=os.path.join(work, 'no-fonts'))
    os.makedirs(env['HOME'])
    os.makedirs(env['JUCE_FONT_PATH'])

    jack = processes.start('jackd', ['jackd', '--no-realtime', '-n', env['JACK_DEFAULT_SERVER'], '-d', 'dummy',
                                     '-C', '4', '-r', '48000', '-p', '256'], env)
    check(wait_until(10, lambda: subprocess.run(['jack_lsp'], env=env, capture_output=True).returncode == 0),
          'the JACK server did not start')

    app = processes.start('zolvadeck-jack', [program], env)
    editor = open_editor(x, work)
    window = editor.window
    check(wait_until(20, lambda: b'Zolvadeck:in_1' in subprocess.run(['jack_lsp'], env=env, capture_output=True).stdout),
          'no JACK input port')

    check_face(editor, 'x1')
    editor.choose_scale(1)
    check_face(editor, 'x1.5')
    editor.choose_scale(2)
    check_face(editor, 'x2')

    # LEARN counts down over silence, then the floor is learned and LISTEN wakes.
    dimmed_listen = editor.shot()
    check(not dimmed_listen.near((7, 93), lambda p: is_blue(p, 130)), 'LISTEN is not dimmed before learning')
    editor.click(centre(LEARN_BUTTON))
    time.sleep(1.5)
    learning = editor.shot('learning')
    check(learning.count((336, 46, 20, 8), lambda p: is_slot_one_colour(p, 100)) > 20, 'LEARN shows no countdown bar')
    check(learning.count((338, 14, 20, 26), is_slot_one_colour) > 20, 'no "Shhh" sign while learning')
    check(wait_until(10, lambda: editor.shot().near((7, 93), lambda p: is_blue(p, 130))),
          'LISTEN did not wake after learning')
    learned = editor.shot('learned')
    check(learned.count((261, 47, 40, 8), lambda p: p[0] > 100) > 10, 'no learned floor readout')

    # LISTEN arms: the grid gets its red listening frame.
    editor.click(centre(LISTEN_BUTTON))
    check(wait_until(3, lambda: editor.shot().near((159.5, 170), lambda p: p[0] > 100 and p[1] < 80 and p[2] < 80)),
          'no listening frame after LISTEN')

    # Clicks into input 1 become takes, column by column, each with its level text.
    metro = processes.start('metro', ['jack_metro', '-n', 'zvhits', '-b', '110', '-f', '700', '-A', '0.6',
                                      '-D', '25'], env)
    port = wait_until(10, lambda: next((line.strip() for line in subprocess.run(
        ['jack_lsp'], env=env, capture_output=True, text=True).stdout.splitlines() if line.startswith('zvhits:')), None))
    check(port is not None, 'the click player has no port')
    subprocess.run(['jack_connect', port, 'Zolvadeck:in_1'], env=env, check=True)

    def texts_in_column_zero():
        shot = editor.shot()
        return all(shot.count(cell_rect(0, row), is_cream_text) > 8 for row in range(5))
    check(wait_until(15, texts_in_column_zero), 'the first column did not fill with level texts')
    processes.stop(metro)
    time.sleep(1.0)
    filled = editor.shot('filled')
    check(filled.count(cell_rect(11, 4), is_cream_text) == 0, 'the last cell shows a level text')

    # A click on a filled cell previews it with a flash.
    target = cell_rect(0, 2)
    inner = (target[0] + 4, target[1] + 4, target[2] - 8, target[3] - 8)
    before = filled.brightness(inner)
    editor.click(centre(target))
    flashed = wait_until(1.0, lambda: (lambda shot: shot if shot.brightness(inner) > before + 12 else None)(editor.shot()),
                         interval=0.02)
    check(flashed is not None, 'no flash on the previewed cell (%.1f before)' % before)
    flashed.save(os.path.join(work, 'flash.png'))

    # Closing asks about the unexported takes; CLOSE quits cleanly.
    x.close_window(window)
    s = editor.scale
    panel_w, panel_h = round(286 * s), round(132 * s)
    panel_x, panel_y = (round(700 * s) - panel_w) // 2, (round(304 * s) - panel_h) // 2
    button_w, button_gap, button_h = round(74 * s), round(8 * s), round(22 * s)
    content_x, content_w = panel_x + round(18 * s), panel_w - 2 * round(18 * s)
    row_x = content_x + (content_w - (3 * button_w + 2 * button_gap)) // 2
    close_x = row_x + button_w + button_gap + button_w // 2
    close_y = panel_y + panel_h - round(13 * s) - button_h // 2
    title = ((panel_x + panel_w / 2) / s - 40, (panel_y + round(13 * s)) / s, 80, 18)
    check(wait_until(5, lambda: editor.shot().count(title, is_gold) > 20), 'no quit dialog')
    editor.shot('quit')
    left, top = x.geometry(window)[:2]
    x.click(left + close_x, top + close_y)
    check(wait_until(20, lambda: app.poll() is not None), 'the program did not quit after CLOSE')
    check(app.returncode == 0, 'exit code %s' % app.returncode)
    processes.running.remove(app)
    processes.stop(jack)


def run_without_device(program, work, x, processes):
    env = dict(x.env(), HOME=os.path.join(work, 'home-nodevice'),
               JACK_DEFAULT_SERVER='zolvadeck-gui-none-%d' % os.getpid(), JACK_NO_START_SERVER='1')
    os.makedirs(env['HOME'])
    app = processes.start('zolvadeck-nodevice', [program], env)
    editor = open_editor(x, work)
    editor.click(centre(LEARN_BUTTON))
    time.sleep(6.5)
    pending = editor.shot('nodevice-learn')
    check(pending.count((338, 14, 20, 26), is_slot_one_colour) > 20, 'the "Shhh" sign went away without a device')
    check(not pending.near((7, 93), lambda p: is_blue(p, 130)), 'LISTEN woke without a device')
    check(processes.stop(app) == 0, 'SIGTERM did not quit cleanly')


def main():
    program, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    processes = Processes(work)
    try:
        with XServer(os.path.join(work, 'x'), 1600, 900) as x:
            try:
                print('-- run 1: JACK dummy server, no system fonts')
                run_with_jack(program, work, x, processes)
                print('-- run 2: no audio device')
                run_without_device(program, work, x, processes)
            finally:
                processes.stop_all()
        print('zolvadeck editor GUI test passed')
        return 0
    except (Failure, XTestError) as failure:
        print('FAIL: %s (screenshots and logs in %s)' % (failure, work), file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main())
