#!/usr/bin/env python3
"""Zolvadeck's editor as a person uses it: the real program under Xvfb, driven
by X input only (xdotool), checked by pixel probes on X-server screenshots.

  1. With a JACK dummy server and no system fonts (JUCE_FONT_PATH names an
     empty folder): the header buttons, slot strip, 12 x 5 grid and learn panel
     at 700 x 304, 1050 x 456 and 1400 x 608 (chosen in the scale menu); the
     SETTINGS panel's lists (the server's device, its four inputs as routes,
     its one rate and buffer size), a route opening its inputs, Cancel and OK;
     then a LEARN click counts down and learns the floor, LISTEN arms, clicks
     played into input 1 become takes whose cells show their level texts, and
     a click on a cell previews it with a flash. Closing asks about the
     unexported takes: keys do nothing, CANCEL stays, EXPORT goes through
     JUCE's own chooser window to 24-bit WAV files, one per take, and then
     closing quits at once.
  2. On the same server: takes again, CLEAR asks and CANCEL keeps them, and
     CLOSE quits although they are unexported.
  3. Without any audio device: SETTINGS opens empty and disabled, and a LEARN
     request stays pending ("Shhh" stays).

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


STARTED = time.monotonic()
SHOTS = [0]


def phase(name):
    """Prints a step with the seconds since the test started, so a slow step shows in the log."""
    print('%6.1f s  %s (%d shots)' % (time.monotonic() - STARTED, name, SHOTS[0]), flush=True)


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
        """The window as the X server shows it; kept as a PNG only when named (saving costs time)."""
        SHOTS[0] += 1
        if name is not None:
            return Shot(self.x.window_shot(self.window, os.path.join(self.work, name + '.png')), self.scale)
        image = self.x.screenshot(os.path.join(self.work, 'probe.png'))
        return Shot(image.crop(*self.x.geometry(self.window)), self.scale)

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
        menu = wait_until(15, lambda: next((w for w in viewable_windows(self.x) if w.id not in before), None))
        check(menu is not None, 'the scale menu did not open')
        left, top, width, height = self.x.geometry(menu)
        item_height = round(22 * self.scale)
        border = (height - 3 * item_height) / 2.0
        self.x.move(left + width // 2, top + int(border + item_height * (item + 0.5)))
        time.sleep(0.2)
        self.x.xdotool('click', 1)
        size = (round(700 * (1.0, 1.5, 2.0)[item]), round(304 * (1.0, 1.5, 2.0)[item]))
        check(wait_until(15, lambda: tuple(self.x.geometry(self.window)[2:]) == size),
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
    check(wait_until(15, lambda: x.geometry(window)[:2] == (0, 0)), 'the window did not move')
    time.sleep(1.0)
    return Editor(x, window, work)


def choice_dialog(editor, count):
    """Where a choice dialog with `count` buttons puts them (pixel centres, left to right, in the
    window) and its title row (logical), at the editor's scale."""
    s = editor.scale
    width, height = round(700 * s), round(304 * s)
    panel_w, panel_h = round(286 * s), round(132 * s)
    panel_x, panel_y = (width - panel_w) // 2, (height - panel_h) // 2
    content_x, content_y = panel_x + round(18 * s), panel_y + round(13 * s)
    content_w, content_h = panel_w - 2 * round(18 * s), panel_h - 2 * round(13 * s)
    button_w = round((74 if count == 3 else 104) * s)
    gap = round((8 if count == 3 else 12) * s)
    button_h = round(22 * s)
    row_x = content_x + (content_w - (count * button_w + (count - 1) * gap)) // 2
    y = content_y + content_h - button_h + button_h // 2
    buttons = [(row_x + i * (button_w + gap) + button_w // 2, y) for i in range(count)]
    title = ((panel_x + panel_w / 2) / s - 40, content_y / s, 80, 18)
    return buttons, title


def dialog_shown(editor, title):
    return editor.shot().count(title, is_gold) > 20


def buttons_shown(editor, count):
    """A dialog with `count` buttons is up: the gold outline of its leftmost button's left side and
    of its rightmost button's right side, probed above the button texts (which are gold too)."""
    buttons, _ = choice_dialog(editor, count)
    half = round((74 if count == 3 else 104) * editor.scale) // 2
    left, top, _, _ = editor.x.geometry(editor.window)
    for edge, y in ((buttons[0][0] - half, buttons[0][1]), (buttons[-1][0] + half - 1, buttons[-1][1])):
        strip = editor.x.grab(left + edge - 2, top + y - round(9 * editor.scale), 5, round(4 * editor.scale))
        if not any(is_gold(strip.pixel(px, py)) for px in range(strip.width) for py in range(strip.height)):
            return False
    return True


def press_dialog_button(editor, count, index, done, what):
    """Clicks a choice dialog's button until done() holds (a busy program can lose a click)."""
    buttons, _ = choice_dialog(editor, count)
    s = editor.scale
    click_until(editor, (buttons[index][0] / s, buttons[index][1] / s), done, what)


def check_clean_exit(app, processes):
    """The program has quit with exit code 0 (so it is no longer one for stop_all to stop)."""
    check(app.returncode == 0, 'exit code %s' % app.returncode)
    processes.running.remove(app)


def close_and_check_quit(editor, app, processes, what):
    """A window manager's close request that quits the program at once, cleanly."""
    editor.x.close_window(editor.window)
    check(wait_until(20, lambda: app.poll() is not None), what)
    check_clean_exit(app, processes)


def ask_to_close(editor, count=3):
    """A window manager's close request; returns once the question it raises is shown."""
    _, title = choice_dialog(editor, count)
    editor.x.close_window(editor.window)
    check(wait_until(15, lambda: dialog_shown(editor, title)), 'no question after a close request')
    return title


def jack_connections(env, port):
    """The ports connected to a JACK port."""
    lines = subprocess.run(['jack_lsp', '-c', port], env=env, capture_output=True, text=True).stdout.splitlines()
    return {line.strip() for line in lines[1:] if line.startswith((' ', '\t'))}


# The SETTINGS panel, in logical units (at x2 every length is exact): rows of 14 from y 95, 15
# apart; boxes from x 177 (row 1's output box from x 436) to 614; OK and Cancel on the bottom row.
SETTINGS_BUTTON = (612, 23, 64, 28)
EXPORT_BUTTON = (540, 23, 64, 28)
CLEAR_BUTTON = (7, 115, 68, 35)
SETTINGS_TITLE = (320, 81, 60, 12)
MUTE_TICK = (177, 95, 8, 14)
SETTINGS_OK = (492, 248, 50, 15)
SETTINGS_CANCEL = (550, 248, 64, 15)


# The panel's menus light the item under the pointer with gold at 22 % over their background.
MENU_HIGHLIGHT = (61, 57, 41)


def settings_row(row, box_x=177):
    return (box_x, 95 + 15 * row, 614 - box_x, 14)


OUTPUT_BOX = settings_row(0, 436)
INPUT_BOX = settings_row(1)
RATE_BOX = settings_row(7)
BUFFER_BOX = settings_row(8)


def route_box(slot):
    return settings_row(2 + slot)


def arrow_bright(shot, box):
    """How bright the box's arrow is (0..255): gold when enabled, dim when not. The arrow lies
    13.5 to 20.5 pixels left of the box's right edge at every scale."""
    x, y, w, h = box
    s = shot.scale
    return max(p[0] for p in shot.area((x + w - 22 / s, y + h / 2 - 3 / s, 10 / s, 6 / s)))


def click_until(editor, point, done, what, attempts=3):
    """Clicks until done() holds. Right after a menu closes, a busy program can lose a click; one
    that was only slow has shown its effect before the next attempt."""
    for _ in range(attempts):
        editor.click(point)
        if wait_until(10, done):
            return
    raise Failure(what)


def settings_shown(editor):
    return editor.shot().count(SETTINGS_TITLE, is_gold) > 30


def open_settings(editor):
    click_until(editor, centre(SETTINGS_BUTTON), lambda: settings_shown(editor), 'SETTINGS did not open')


def close_settings(editor, button, what):
    click_until(editor, centre(button), lambda: not settings_shown(editor), what)


def popup_items(editor, box, pick=0):
    """Opens a list box's menu by a click, counts its items (each as high as the box) and clicks
    item `pick` (the item shown keeps the box as it is)."""
    x = editor.x
    before = {w.id for w in viewable_windows(x)}
    menu = None
    # A box ignores clicks until it has heard, on a later turn of its message loop, that its
    # last menu closed; on a busy machine that can take a while, so a lost click is repeated. (A
    # click that comes while a late menu is open only closes that menu.)
    for attempt in range(3):
        if attempt:
            time.sleep(0.5)
        editor.click(centre(box))
        menu = wait_until(6, lambda: next((w for w in viewable_windows(x) if w.id not in before), None))
        if menu is not None:
            break
    check(menu is not None, 'no menu for the box at %s' % (box,))
    left, top, width, height = x.geometry(menu)
    item_height = round(box[3] * editor.scale)
    count = round((height - 4) / item_height)

    # The menu takes the item it has lit up under the pointer, once it has been open a moment.
    item_x, item_y = left + width // 2, top + 2 + item_height * pick + item_height // 2
    x.move(item_x, item_y)

    def lit():
        p = x.screenshot(os.path.join(editor.work, 'menu.png')).pixel(left + 4, item_y)
        return all(abs(a - b) <= 3 for a, b in zip(p, MENU_HIGHLIGHT))
    check(wait_until(20, lit), 'item %d of the menu of the box at %s did not light up' % (pick, box))

    def gone():
        return all(w.id != menu.id for w in viewable_windows(x))
    for _ in range(3):   # a click the menu ignored is repeated while it is still open
        time.sleep(0.3)
        if gone():
            break
        x.xdotool('click', 1)
        if wait_until(8, gone):
            break
    check(gone(), 'the menu of the box at %s stayed open' % (box,))
    time.sleep(0.5)   # until the box has heard that its menu closed
    return count


def check_settings_with_jack(editor, env):
    """The panel lists the dummy server's device, four capture ports, one rate and one buffer size;
    a route opens its inputs; Cancel brings back the mute it opened with and keeps the route; OK
    after a change saves it in the settings file."""
    open_settings(editor)
    shot = editor.shot('settings-jack')
    check(shot.count(MUTE_TICK, is_gold) < 5, 'Mute output is ticked at start')
    for box in (OUTPUT_BOX, INPUT_BOX, route_box(1), RATE_BOX, BUFFER_BOX):
        check(arrow_bright(shot, box) > 150, 'a box at %s is disabled' % (box,))
    for box, items, what in ((INPUT_BOX, 2, 'the inputs "system" and "<< none >>"'),
                             (route_box(1), 7, 'SL2\'s routes None, four inputs and two pairs'),
                             (RATE_BOX, 1, 'the server\'s rate'), (BUFFER_BOX, 1, 'the server\'s buffer size')):
        count = popup_items(editor, box)
        check(count == items, '%d items where %s should be' % (count, what))

    # Mute output, and SL2 on the pair 3-4: inputs 1 to 4 open.
    click_until(editor, centre(MUTE_TICK), lambda: editor.shot().count(MUTE_TICK, is_gold) > 5,
                'Mute output shows no tick')
    popup_items(editor, route_box(1), pick=6)
    check(wait_until(15, lambda: 'system:capture_4' in jack_connections(env, 'Zolvadeck:in_4')),
          'routing SL2 to inputs 3-4 did not open input 4')

    # Cancel: the panel goes, the route and its inputs stay, the mute returns to off.
    close_settings(editor, SETTINGS_CANCEL, 'Cancel left the panel open')
    check('system:capture_3' in jack_connections(env, 'Zolvadeck:in_3'), 'Cancel closed the inputs of the kept route')
    open_settings(editor)
    check(editor.shot('settings-reopened').count(MUTE_TICK, is_gold) < 5, 'Cancel kept Mute output on')

    # SL2 back to None, then OK: the settings file holds the setup with input 1 alone.
    popup_items(editor, route_box(1), pick=0)
    check(wait_until(15, lambda: not jack_connections(env, 'Zolvadeck:in_4')), 'SL2 on None left input 4 open')
    close_settings(editor, SETTINGS_OK, 'OK left the panel open')


def settings_file(env):
    path = os.path.join(env['HOME'], '.config', 'Zolvadeck', 'Zolvadeck.settings')
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ''


ALSA_PLUGIN_FOLDERS = ('"/var/lib/alsa/conf.d"', '"/usr/etc/alsa/conf.d"', '"/etc/alsa/conf.d"')


def without_alsa_plugins(env, work):
    """The environment with ALSA's configuration as on a machine without its plug-in package. With
    the package, ALSA (the program's first device type) lists its "jack", "pulse" and other plug-in
    devices, and a first start takes one of them instead of the JACK server a test runs."""
    path = os.path.join(work, 'alsa-without-plugins.conf')
    with open('/usr/share/alsa/alsa.conf') as f:
        lines = [line for line in f if line.strip() not in ALSA_PLUGIN_FOLDERS]
    with open(path, 'w') as f:
        f.writelines(lines)
    return dict(env, ALSA_CONFIG_PATH=path)


def start_jack(work, x, processes, label, alsa_plugins=False):
    """A JACK dummy server of the test's own; without alsa_plugins the program sees it as the only
    device, through the JACK device type."""
    env = dict(x.env(), HOME=os.path.join(work, 'home-' + label),
               JACK_DEFAULT_SERVER='zolvadeck-gui-%d' % os.getpid(), JACK_NO_AUDIO_RESERVATION='1',
               JACK_NO_START_SERVER='1', JUCE_FONT_PATH=os.path.join(work, 'no-fonts'))
    if not alsa_plugins:
        env = without_alsa_plugins(env, work)
    os.makedirs(os.path.join(env['HOME'], 'Documents'))
    os.makedirs(env['JUCE_FONT_PATH'], exist_ok=True)
    if subprocess.run(['jack_lsp'], env=env, capture_output=True).returncode != 0:
        processes.start('jackd', ['jackd', '--no-realtime', '-n', env['JACK_DEFAULT_SERVER'], '-d', 'dummy',
                                  '-C', '4', '-r', '48000', '-p', '256'], env)
        check(wait_until(20, lambda: subprocess.run(['jack_lsp'], env=env, capture_output=True).returncode == 0),
              'the JACK server did not start')
    return env


def start_program(program, work, x, processes, env, label):
    app = processes.start('zolvadeck-' + label, [program], env)
    editor = open_editor(x, work)
    check(wait_until(20, lambda: b'Zolvadeck:in_1' in subprocess.run(['jack_lsp'], env=env, capture_output=True).stdout),
          'no JACK input port')
    return app, editor


def learn_and_listen(editor):
    """LEARN counts down over silence, the floor is learned, LISTEN wakes and arms."""
    dimmed_listen = editor.shot()
    check(not dimmed_listen.near((7, 93), lambda p: is_blue(p, 130)), 'LISTEN is not dimmed before learning')
    editor.click(centre(LEARN_BUTTON))
    time.sleep(1.5)
    learning = editor.shot('learning')
    check(learning.count((336, 46, 20, 8), lambda p: is_slot_one_colour(p, 100)) > 20, 'LEARN shows no countdown bar')
    check(learning.count((338, 14, 20, 26), is_slot_one_colour) > 20, 'no "Shhh" sign while learning')
    check(wait_until(20, lambda: editor.shot().near((7, 93), lambda p: is_blue(p, 130))),
          'LISTEN did not wake after learning')
    learned = editor.shot('learned')
    check(learned.count((261, 47, 40, 8), lambda p: p[0] > 100) > 10, 'no learned floor readout')

    editor.click(centre(LISTEN_BUTTON))
    check(wait_until(15, lambda: editor.shot().near((159.5, 170), lambda p: p[0] > 100 and p[1] < 80 and p[2] < 80)),
          'no listening frame after LISTEN')


def feed_hits(editor, env, processes, until, bpm=110, amplitude=0.6, seconds=15):
    """Clicks played into input 1 (bpm a minute) until the screen passes `until`. A take ends some
    300 ms after a click of 0.6 and 200 ms after one of 0.05: quicker clicks join one take."""
    metro = processes.start('metro', ['jack_metro', '-n', 'zvhits', '-b', str(bpm), '-f', '700', '-A', str(amplitude),
                                      '-D', '25'], env)
    port = wait_until(20, lambda: next((line.strip() for line in subprocess.run(
        ['jack_lsp'], env=env, capture_output=True, text=True).stdout.splitlines() if line.startswith('zvhits:')), None))
    check(port is not None, 'the click player has no port')
    subprocess.run(['jack_connect', port, 'Zolvadeck:in_1'], env=env, check=True)
    check(wait_until(seconds, until), 'the hits did not show in the grid')
    processes.stop(metro)
    time.sleep(1.0)


def has_level_text(shot, column, row):
    """The cell's centre holds a level text (the next cell's pulse only marks its corners)."""
    x, y, w, h = cell_rect(column, row)
    return shot.count((x + w * 0.2, y + h * 0.3, w * 0.6, h * 0.4), is_cream_text) > 8


def filled_cells(shot):
    return [(column, row) for column in range(12) for row in range(5) if has_level_text(shot, column, row)]


def wav_bits(path):
    """Bits per sample from a WAV file's fmt chunk."""
    with open(path, 'rb') as f:
        data = f.read(4096)
    at = data.find(b'fmt ')
    return int.from_bytes(data[at + 22:at + 24], 'little') if data[:4] == b'RIFF' and at > 0 else 0


def confirm_overwrite(x):
    """JUCE's "File already exists" question: its left button, Overwrite. The two buttons are
    centred at the bottom and Overwrite is the wider, so 20 pixels left of the middle is on it."""
    alert = wait_until(10, lambda: x.find_window('File already exists'))
    if alert is None:
        return False
    time.sleep(0.5)   # placed and drawn
    left, top, width, height = x.geometry(alert)
    for _ in range(3):
        x.click(left + width // 2 - 20, top + int(height * 0.95) - 20)
        if wait_until(8, lambda: x.find_window('File already exists') is None):
            return True
    return False


def export_through_chooser(editor, x, name, overwrite=False):
    """JUCE's own chooser window: a short folder name typed over "autosample_library" in its
    file box, then Choose (and, for a folder that exists, Overwrite). Clicks a busy program lost
    are repeated."""
    chooser = wait_until(20, lambda: x.find_window('Export library as'))
    check(chooser is not None, 'no chooser window titled "Export library as"')

    def settled():   # a busy program shows the window before it has put it in its place
        places = []
        for _ in range(3):
            places.append(x.geometry(chooser))
            time.sleep(0.4)
        return len(set(places)) == 1
    check(wait_until(20, settled), 'the chooser window kept moving')
    left, top, width, height = x.geometry(chooser)
    box_y = top + height - 62

    def long_name_gone():   # the initial name reaches further right than the short one
        shot = x.screenshot(os.path.join(editor.work, 'probe.png'))
        return not any(sum(shot.pixel(px, y)) > 450 for px in range(left + 95, left + 145)
                       for y in range(box_y - 5, box_y + 6))
    for _ in range(3):
        x.click(left + width // 2, box_y)
        x.key('ctrl+a')
        x.type_text(name)
        if wait_until(8, long_name_gone):
            break
    check(long_name_gone(), 'the chooser\'s file box did not take the typed name')
    x.window_shot(chooser, os.path.join(editor.work, 'chooser.png'))
    for _ in range(3):
        x.click(left + width - 62, top + height - 24)
        if overwrite and not confirm_overwrite(x):
            continue
        if wait_until(8, lambda: x.find_window('Export library as') is None):
            break
    check(x.find_window('Export library as') is None, 'Choose left the chooser open')


def run_with_jack(program, work, x, processes):
    """One session: the face, SETTINGS, learn, listen, takes, preview, the quit question's CANCEL
    and EXPORT through JUCE's chooser window, and a close that quits at once after the export."""
    env = start_jack(work, x, processes, 'jack')
    app, editor = start_program(program, work, x, processes, env, 'jack')

    phase('face')
    check_face(editor, 'x1')
    editor.choose_scale(1)
    check_face(editor, 'x1.5')
    editor.choose_scale(2)
    check_face(editor, 'x2')
    phase('settings')
    check_settings_with_jack(editor, env)

    phase('learn')
    learn_and_listen(editor)
    phase('hits')
    feed_hits(editor, env, processes, lambda: len(filled_cells(editor.shot())) >= 5)
    filled = editor.shot('filled')
    takes = filled_cells(filled)
    check(not has_level_text(filled, 11, 4), 'the last cell shows a level text')
    check('audioDeviceInChans="1"' in settings_file(env), 'OK did not save the setup with input 1 alone')

    phase('preview')
    # A click on a filled cell previews it with a flash.
    target = cell_rect(0, 2)
    inner = (target[0] + 4, target[1] + 4, target[2] - 8, target[3] - 8)
    before = filled.brightness(inner)
    editor.click(centre(target))
    flashed = wait_until(3.0, lambda: (lambda shot: shot if shot.brightness(inner) > before + 12 else None)(editor.shot()),
                         interval=0.02)
    check(flashed is not None, 'no flash on the previewed cell (%.1f before)' % before)
    flashed.save(os.path.join(work, 'flash.png'))

    phase('quit: cancel')
    # Closing asks about the unexported takes; keys do nothing to the question; CANCEL stays.
    title = ask_to_close(editor)
    editor.shot('quit')
    x.key('Return', 'Escape', 'space')
    time.sleep(0.5)
    check(dialog_shown(editor, title), 'a key answered the quit question')
    press_dialog_button(editor, 3, 0, lambda: not dialog_shown(editor, title), 'CANCEL left the question open')
    time.sleep(0.5)
    check(app.poll() is None, 'the program quit after CANCEL')

    phase('quit: export')
    # EXPORT stays and exports: every take of slot 1 as a 24-bit WAV file named after the folder.
    ask_to_close(editor)
    press_dialog_button(editor, 3, 2, lambda: x.find_window('Export library as'), 'EXPORT opened no chooser')
    # The chooser starts in the documents folder.
    export_through_chooser(editor, x, 'Kick kit')
    folder = os.path.join(env['HOME'], 'Documents', 'Kick kit')
    _, report_title = choice_dialog(editor, 2)
    # The report, with its two buttons, replaces the export's progress panel with its one.
    check(wait_until(20, lambda: dialog_shown(editor, report_title) and buttons_shown(editor, 2)), 'no export report')
    editor.shot('report')
    check(app.poll() is None, 'the program quit after EXPORT')
    files = sorted(os.listdir(os.path.join(folder, 'SLOT1')))
    check(len(files) == len(takes), '%d files for %d takes' % (len(files), len(takes)))
    check(all(name.startswith('Kick kit_SLOT1_v') and name.endswith('.wav') for name in files), 'file names %s' % files)
    check(all(wav_bits(os.path.join(folder, 'SLOT1', name)) == 24 for name in files), 'the files are not 24-bit')
    press_dialog_button(editor, 2, 0, lambda: not dialog_shown(editor, report_title), 'CLOSE left the report open')

    phase('close after export')
    # Everything is exported: closing quits at once.
    close_and_check_quit(editor, app, processes, 'the program did not quit after a complete export')


def run_close_with_takes(program, work, x, processes):
    """A second session on the same server: CLEAR's question and its CANCEL, then CLOSE quits
    with unexported takes."""
    env = start_jack(work, x, processes, 'close')
    app, editor = start_program(program, work, x, processes, env, 'close')
    learn_and_listen(editor)
    feed_hits(editor, env, processes, lambda: filled_cells(editor.shot()))
    takes = filled_cells(editor.shot())

    phase('clear')
    _, title = choice_dialog(editor, 3)
    click_until(editor, centre(CLEAR_BUTTON), lambda: dialog_shown(editor, title), 'CLEAR asked nothing')
    editor.shot('clear')
    press_dialog_button(editor, 3, 0, lambda: not dialog_shown(editor, title), 'CANCEL left the CLEAR question open')
    check(filled_cells(editor.shot()) == takes, 'CANCEL cleared takes')

    ask_to_close(editor)
    press_dialog_button(editor, 3, 1, lambda: app.poll() is not None, 'the program did not quit after CLOSE')
    check_clean_exit(app, processes)
    processes.stop_all()


def run_without_device(program, work, x, processes):
    env = without_alsa_plugins(dict(x.env(), HOME=os.path.join(work, 'home-nodevice'),
                                    JACK_DEFAULT_SERVER='zolvadeck-gui-none-%d' % os.getpid(),
                                    JACK_NO_START_SERVER='1'), work)
    os.makedirs(env['HOME'])
    app = processes.start('zolvadeck-nodevice', [program], env)
    editor = open_editor(x, work)

    phase('settings without a device')
    # SETTINGS opens empty and disabled; its boxes open no menu.
    open_settings(editor)
    shot = editor.shot('settings-nodevice')
    for box in (OUTPUT_BOX, INPUT_BOX, route_box(0), RATE_BOX, BUFFER_BOX):
        check(arrow_bright(shot, box) < 100, 'a box at %s is enabled without a device' % (box,))
    windows = {w.id for w in viewable_windows(x)}
    editor.click(centre(route_box(0)))
    time.sleep(0.5)
    check({w.id for w in viewable_windows(x)} == windows, 'a disabled box opened a menu')
    close_settings(editor, SETTINGS_CANCEL, 'Cancel left the panel open')
    time.sleep(0.5)
    check({w.id for w in viewable_windows(x)} == windows, 'Cancel without a device opened a window')

    editor.click(centre(LEARN_BUTTON))
    time.sleep(6.5)
    pending = editor.shot('nodevice-learn')
    check(pending.count((338, 14, 20, 26), is_slot_one_colour) > 20, 'the "Shhh" sign went away without a device')
    check(not pending.near((7, 93), lambda p: is_blue(p, 130)), 'LISTEN woke without a device')
    check(processes.stop(app) == 0, 'SIGTERM did not quit cleanly')


def run_gui_test(name, body):
    """Runs body(program, work, x, processes) under a fresh Xvfb with the program and work folder
    from the command line; every process it started is stopped. Returns the exit status."""
    program, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    processes = Processes(work)
    try:
        with XServer(os.path.join(work, 'x'), 1600, 900) as x:
            try:
                body(program, work, x, processes)
            finally:
                processes.stop_all()
        print('%s passed' % name)
        return 0
    except (Failure, XTestError) as failure:
        print('FAIL: %s (screenshots and logs in %s)' % (failure, work), file=sys.stderr)
        return 1


def run_all(program, work, x, processes):
    print('-- run 1: JACK dummy server, no system fonts')
    run_with_jack(program, work, x, processes)
    print('-- run 2: the same server, closing with unexported takes')
    run_close_with_takes(program, work, x, processes)
    print('-- run 3: no audio device')
    run_without_device(program, work, x, processes)


def main():
    return run_gui_test('zolvadeck editor GUI test', run_all)


if __name__ == '__main__':
    sys.exit(main())
