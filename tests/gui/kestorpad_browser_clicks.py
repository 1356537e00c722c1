#!/usr/bin/env python3
"""Kestorpad's sample browser worked with the mouse, as a person works it, in an editor window of
`kpadhost play` under Xvfb: where the overlay puts its buttons, folder columns, rows, stars and
menu items at each UI scale (worked out from the editor's layout the way the editor does it),
clicks on them, and checks of X-server screenshots.

    ui = BrowserUi(x, host, window, preset, shot_prefix)
    ui.open('/')                                    # SAMPLES; the browser shows '/'
    ui.choose_place('Home', places_items('/', home), home)
    ui.open_folder(os.path.join(home, 'Samples'))   # a click on the folder's row
    ui.click_button('ADD ALL')
    visit_browser(ui, start_folder, home)           # every part of the overlay and both menus

`visit_browser` is the browser's part of a click-through of every overlay and popup.
"""
import os

import kestorpad_editor_probes as probes
import xtest

SCALES = (1.0, 1.5, 2.0)
AUDIO_EXTENSIONS = ('.wav', '.aif', '.aiff', '.flac', '.mp3')
PANEL = 0x171612          # the browser panel's fill (over the artwork at 0.96)
BIN_PANEL = 0x09090d      # the BIN panel's fill over the browser panel
MENU_FILL = 0x171612      # the popup menus' background
GOLD = 0xd5bf7a
CREAM = 0xf6f1e2          # file rows
FOLDER_TEXT = 0xd8e3ed    # folder rows
BIN_TEXT = 0xc48768       # BIN rows


class BrowserLayout:
    """The browser overlay's rectangles (x, y, w, h) in editor pixels at a preset."""

    def __init__(self, preset):
        self.preset = preset
        self.s = s = SCALES[preset]
        self.width, self.height = round(700 * s), round(400 * s)
        R = self.scaled
        matrix_y = R(70)
        matrix_bottom = matrix_y + R(66)
        scope_h = max(1, self.height - matrix_bottom - R(128))
        self.area = (0, matrix_y, self.width, matrix_bottom + scope_h - matrix_y)

        ax, ay, aw, ah = self.area
        ix, iy, iw, ih = ax + R(8), ay + R(8), aw - 2 * R(8), ah - 2 * R(8)
        gap = R(4)
        header_y, header_h = iy, R(20)
        self.path_bar = (ix, iy + ih - R(20), iw, R(20))
        body_y = iy + R(20) + R(6)
        body_h = (iy + ih - R(20) - R(6)) - body_y
        block_w = min(iw, max(R(200), iw - R(192) - gap))
        column_w = max(R(64), (block_w - 3 * gap) // 4)
        self.columns = [(ix + c * (column_w + gap), body_y, column_w, body_h) for c in range(4)]
        bin_x, bin_w = ix + block_w + gap, iw - block_w - gap
        self.bin_list = (bin_x, body_y + R(18), bin_w, body_h - R(18))
        self.bin_label = (bin_x, body_y, min(bin_w, R(80)), R(18))
        self.bin_panel = (bin_x - R(3), header_y - R(3), bin_w + 2 * R(3), body_y + body_h - header_y + 2 * R(3))

        right = ix + block_w
        self.buttons = {'ADD ALL': (right - R(56), header_y, R(56), header_h)}
        self.buttons['ADD SEL'] = (right - R(56) - gap - R(56), header_y, R(56), header_h)
        x = ix
        for name, width in (('title', 92), ('<', 26), ('UP', 38), ('PLACES', 58), ('PREVIEW', 70)):
            self.buttons[name] = (x, header_y, R(width), header_h)
            x += R(width) + gap
        bin_button_w = (bin_w - 3 * gap - R(20)) // 3
        x = bin_x
        for name in ('REMOVE', 'CLEAR', 'LOAD BIN'):
            self.buttons[name] = (x, header_y, bin_button_w, header_h)
            x += bin_button_w + gap
        self.buttons['CANCEL'] = (x, header_y, R(20), R(20))
        self.row_height = R(19)

        # A free spot of the panel in the header (between PREVIEW and ADD SEL) and of the BIN
        # panel (right of its label).
        preview, add_sel = self.buttons['PREVIEW'], self.buttons['ADD SEL']
        self.panel_point = ((preview[0] + preview[2] + add_sel[0]) // 2, header_y + header_h // 2)
        self.bin_point = (self.bin_label[0] + self.bin_label[2] + R(20), self.bin_label[1] + self.bin_label[3] // 2)

    def scaled(self, value):
        return round(value * min(self.s, 2.0))

    def row_point(self, column, row):
        """A point on a row's name, well left of a folder row's star."""
        x, y, _, _ = self.columns[column]
        return x + self.scaled(24), y + row * self.row_height + self.row_height // 2

    def star_point(self, column, row):
        """The favourite star of a folder row: 17 wide, its right edge 18 from the row's end."""
        x, y, w, _ = self.columns[column]
        left = max(0, w - self.scaled(18) - self.scaled(17))
        return x + left + self.scaled(17) // 2, y + row * self.row_height + self.row_height // 2


def column_listing(folder):
    """What a column lists for a folder: sub-folders, then audio files, each sorted by full path
    ignoring letter case the way the editor compares (upper-cased), hidden names left out."""
    folders, files = [], []
    for name in os.listdir(folder):
        if name.startswith('.'):
            continue
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            folders.append(path)
        elif os.path.isfile(path) and os.path.splitext(name)[1].lower() in AUDIO_EXTENSIONS:
            files.append(path)
    return sorted(folders, key=str.upper) + sorted(files, key=str.upper)


def breadcrumbs(folder):
    """The folder and its ancestors, root first."""
    chain = []
    while True:
        chain.insert(0, folder)
        parent = os.path.dirname(folder)
        if parent == folder:
            return chain
        folder = parent


class BrowserUi:
    """The browser of one editor window of `kpadhost play`, driven by real X input. It follows
    the folder the browser shows the way the editor navigates, to know where rows are."""

    def __init__(self, x, host, window, preset, shot_prefix):
        self.x, self.host, self.window = x, host, window
        self.layout = BrowserLayout(preset)
        self.editor_layout = probes.EditorLayout(preset)
        self.shot_prefix = shot_prefix
        self.shots = 0
        self.current = None
        self.first_crumb = 0

    # Where things are ----------------------------------------------------------------------

    def screen(self, point):
        return self.window['x'] + point[0], self.window['y'] + point[1]

    def pixel(self, shot, point):
        return shot.pixel(*self.screen(point))

    def column_of(self, folder):
        """The column that lists `folder`, or None."""
        crumbs = breadcrumbs(self.current)
        index = crumbs.index(folder) - self.first_crumb if folder in crumbs else -1
        return index if 0 <= index < 4 else None

    def navigated(self, folder, from_column=-1):
        """Follows the editor: a folder opened in columns 0 to 2 shows in the next column, the
        columns staying put; anything else shows it in the right-most used column."""
        crumbs = breadcrumbs(folder)
        parent = os.path.dirname(folder)
        if 0 <= from_column < 3 and parent in crumbs:
            self.first_crumb = crumbs.index(parent) - from_column
        else:
            self.first_crumb = max(len(crumbs) - 4, 0)
        self.first_crumb = max(0, min(self.first_crumb, len(crumbs) - 1))
        self.current = folder

    def row_of(self, path):
        """(column, row) of a path in the column that lists its folder."""
        column = self.column_of(os.path.dirname(path))
        return column, column_listing(os.path.dirname(path)).index(path)

    # Input and what is seen ----------------------------------------------------------------

    def click(self, point, count=1):
        self.x.click(*self.screen(point), count=count)

    def click_button(self, name):
        x, y, w, h = self.layout.buttons[name]
        self.click((x + w // 2, y + h // 2))

    def wait_for_screen(self, check, what, timeout=10):
        self.shots += 1
        try:
            return self.x.wait_for_screen(check, '%s-%02d-%%02d.png' % (self.shot_prefix, self.shots), timeout)
        except xtest.XTestError as e:
            raise AssertionError('%s: %s' % (what, e))

    def open_failures(self, shot):
        """What an open browser does not show: its panel, its BIN panel."""
        failures = []
        for what, point, colour, tolerance in (('panel', self.layout.panel_point, PANEL, 14),
                                               ('BIN panel', self.layout.bin_point, BIN_PANEL, 12)):
            seen = self.pixel(shot, point)
            if not xtest.colour_near(seen, colour, tolerance):
                failures.append('%s at %s: %s, expected %06x' % (what, point, seen, colour))
        return failures

    def closed_failures(self, shot):
        """The buttons beside the matrix, hidden while the browser is open, show again (AUTO in
        the active slot's red)."""
        bounds = self.editor_layout.side_buttons['AUTO']
        red = probes.count(shot, self.window['x'], self.window['y'], bounds, probes.is_red)
        return [] if red >= bounds[2] + bounds[3] else ['AUTO beside the matrix not shown (%d red pixels)' % red]

    def rows_shown(self, folder):
        """Failures unless the column of `folder` shows text on each of its rows."""
        column = self.column_of(folder)
        x, y, w, _ = self.layout.columns[column]
        height = self.layout.row_height

        def check(shot):
            failures = []
            for row, path in enumerate(column_listing(folder)[:4]):
                area = (x + self.layout.scaled(8), y + row * height, w // 2, height)
                colour = FOLDER_TEXT if os.path.isdir(path) else CREAM
                failures += xtest.area_failures(shot, [area + (colour, 70, 2, 'row %d of %s' % (row, path))],
                                                self.window['x'], self.window['y'])
            return failures
        return check

    def wait_for_folder(self, folder):
        self.wait_for_screen(self.rows_shown(folder), 'the browser lists %s' % folder)

    # Actions -------------------------------------------------------------------------------

    def open(self, start_folder):
        """SAMPLES: the browser opens, showing `start_folder`."""
        self.click(self.editor_layout.centre_of(self.editor_layout.samples))
        self.wait_for_screen(self.open_failures, 'the browser opened')
        self.navigated(start_folder)
        self.wait_for_folder(start_folder)

    def close(self):
        self.click_button('CANCEL')
        self.wait_for_screen(self.closed_failures, 'the browser closed')

    def open_folder(self, folder):
        """A click on the row of `folder`, a sub-folder of the folder shown last."""
        column, row = self.row_of(folder)
        self.click(self.layout.row_point(column, row))
        self.navigated(folder, column if column < 3 else -1)
        self.wait_for_folder(folder)

    def menus(self):
        return [g for g in self.x.top_levels_of(self.host.process.pid) if (g[0], g[1]) != (self.window['x'], self.window['y'])]

    def choose_in_menu(self, items, text):
        """In the menu that opens, clicks the item `text`; items are the menu's texts in order,
        None for a separator."""
        found = xtest.wait_until(self.menus, 10, what='a popup menu')
        left, top, width, height = found[0]
        right_margin = (left + width - self.layout.scaled(6), top + height // 2)
        self.wait_for_screen(lambda shot: [] if xtest.colour_near(shot.pixel(*right_margin), MENU_FILL, 4)
                             else ['no menu drawn at %s' % (right_margin,)], 'the menu drawn')

        # Items are 22 units high, separators 7, below a border of 2.
        expected = sum(self.layout.scaled(7 if item is None else 22) for item in items) + 2 * self.layout.scaled(2)
        if height != expected:
            raise AssertionError('menu %s is %d high, expected %d for %s' % (found[0], height, expected, items))
        y = top + self.layout.scaled(2)
        for item in items:
            item_height = self.layout.scaled(7 if item is None else 22)
            if item == text:
                self.x.click(left + width // 2, y + item_height // 2)
                xtest.wait_until(lambda: not self.menus(), 10, what='the menu closed')
                return
            y += item_height
        raise AssertionError('%r is not an item of %s' % (text, items))

    def choose_place(self, text, items, target):
        """PLACES, then the item `text`, which leads to `target`."""
        self.click_button('PLACES')
        self.choose_in_menu(items, text)
        self.navigated(target)
        self.wait_for_folder(target)

    def choose_in_path_bar(self, folder):
        """The path bar's menu (the current folder and its ancestors), then `folder`."""
        x, y, w, h = self.layout.path_bar
        self.click((x + w // 2, y + h // 2))
        chain = breadcrumbs(self.current)
        self.choose_in_menu([os.path.basename(p) or '/' for p in chain], os.path.basename(folder) or '/')
        self.navigated(folder)
        self.wait_for_folder(folder)


def places_items(current, home, last_loaded=None):
    """The PLACES menu's texts as the editor builds them (None for a separator), with no favourites."""
    items = ['Add current folder to Favorites', None]
    if last_loaded and os.path.isdir(last_loaded):
        items += ['Last loaded folder', None]
    for text, path in (('Home', home), ('Desktop', os.path.join(home, 'Desktop')),
                       ('Downloads', os.path.join(home, 'Downloads')), ('Documents', os.path.join(home, 'Documents'))):
        if os.path.isdir(path):
            items.append(text)
    items.append(None)
    if os.path.isdir('/Volumes'):
        items.append('Volumes')
    items.append('Root')
    return items


def visit_browser(ui, start_folder, home, last_loaded=None):
    """The browser's part of a click-through of every overlay and popup: SAMPLES, the PLACES menu
    (Home), the star of a folder (hovered, then on and off), that folder, the path-bar menu (back
    to Home), "<", UP, PREVIEW, ADD SEL, REMOVE, CLEAR and the close button. `home` must hold a
    sub-folder. Leaves the browser closed, the slot as it was and no favourite added."""
    ui.open(start_folder)
    ui.choose_place('Home', places_items(start_folder, home, last_loaded), home)

    folder = [p for p in column_listing(home) if os.path.isdir(p)][0]
    column, row = ui.row_of(folder)
    star = ui.layout.star_point(column, row)
    ui.x.move(*ui.screen(star))
    ui.wait_for_screen(lambda shot: [] if any(xtest.colour_near(ui.pixel(shot, (star[0] + dx, star[1] + dy)), GOLD, 40)
                                               for dx in range(-3, 4) for dy in range(-3, 4))
                       else ['no gold star under the pointer at %s' % (star,)], 'the hovered star filled')
    ui.click(star)      # a favourite now
    ui.click(star)      # and no more

    ui.open_folder(folder)
    ui.choose_in_path_bar(home)
    ui.click_button('<')
    ui.navigated(folder)
    ui.wait_for_folder(folder)
    ui.click_button('UP')
    ui.navigated(home)
    ui.wait_for_folder(home)
    for name in ('PREVIEW', 'PREVIEW', 'ADD SEL', 'REMOVE', 'CLEAR'):
        ui.click_button(name)
    ui.close()
