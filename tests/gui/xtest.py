#!/usr/bin/env python3
"""Shared X test library for the GUI tests (python3-xlib, Xvfb, xdotool, imagemagick).

Programs are tested as a person uses them: a private Xvfb, real X input through xdotool,
and what is seen read back from X-server screenshots.

    with XServer(work_dir, 1280, 800) as x:          # Xvfb -noreset on a free display
        program = subprocess.Popen([...], env=x.env())
        window = x.wait_for_window(name='Zolvadeck')
        shot = x.screenshot(path)                     # import -window root, as a PNG
        shot.pixel(10, 20)                            # (r, g, b)
        x.click(100, 50, modifiers=['shift'])         # real X input
        x.close_window(window)                        # a window manager's close request

Run as a program it serves shell scripts, on the display in $DISPLAY:

  xtest.py atoms                      intern the window-manager atoms JUCE needs
  xtest.py find NAME                  print the id of a window named NAME
  xtest.py close NAME                 send it WM_DELETE_WINDOW, as a window manager does
  xtest.py shot NAME FILE.png         save a screenshot of it, print WIDTHxHEIGHT COLOURS
  xtest.py pos NAME                   print its position on the screen as X Y
  xtest.py move NAME X Y              move it, as a window manager does
"""
import os
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, display as xdisplay
from Xlib.protocol import event

# Under a bare Xvfb JUCE looks these atoms up without creating them: one missing can end a
# program with BadAtom, and without the first two JUCE never asks for close requests. They must
# exist before the first JUCE window opens; Xvfb keeps them only when started with -noreset.
WM_ATOMS = (
    'WM_PROTOCOLS', 'WM_DELETE_WINDOW', 'WM_TAKE_FOCUS', 'WM_STATE', 'WM_CHANGE_STATE',
    '_NET_WM_PING', '_NET_WM_STATE', '_NET_WM_STATE_HIDDEN', '_NET_WM_WINDOW_TYPE',
    '_NET_WM_WINDOW_TYPE_NORMAL', '_NET_WM_WINDOW_TYPE_COMBO', '_MOTIF_WM_HINTS',
    '_NET_WM_ALLOWED_ACTIONS',
)


# The X client libraries JUCE opens with dlopen and closes again at exit. Preloaded, they stay
# mapped, so a leak checker still sees what their data points to: otherwise every JUCE program
# ends with false leak reports from modules that are gone.
JUCE_X_LIBRARIES = ('libX11.so.6', 'libXext.so.6', 'libXcursor.so.1', 'libXinerama.so.1',
                    'libXrandr.so.2', 'libXrender.so.1')


class XTestError(Exception):
    pass


# A sanitizer build paints many times slower than a user's build, more so on a small machine
# that builds the next tree meanwhile: its test runs stretch every wait for the screen by this.
SCREEN_WAIT_SCALE = float(os.environ.get('TOVARU_GUI_WAIT_SCALE', '1'))


def wait_until(condition, timeout, interval=0.05, what='condition'):
    """Polls `condition` until it returns a true value, which is returned; raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise XTestError('timed out after %.1f s waiting for %s' % (timeout, what))
        time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# Images

class Image:
    """An RGB image: rows of bytes, three per pixel."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise XTestError('pixel %d,%d is outside the %dx%d image' % (x, y, self.width, self.height))
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def crop(self, x, y, width, height):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + width), min(self.height, y + height)
        return Image(max(0, x1 - x0), max(0, y1 - y0), [r[3 * x0:3 * x1] for r in self.rows[y0:y1]])

    def count(self, colour, tolerance=0, step=1):
        """Pixels (every `step`-th in both directions) within `tolerance` of `colour`."""
        return sum(1 for y in range(0, self.height, step) for x in range(0, self.width, step)
                   if colour_near(self.pixel(x, y), colour, tolerance))

    def colours(self, step=4):
        """The distinct colours of every `step`-th pixel in both directions."""
        return {self.rows[y][3 * x:3 * x + 3] for y in range(0, self.height, step) for x in range(0, self.width, step)}

    def save(self, path):
        write_png(path, self.width, self.height, self.rows)


def colour_of(value):
    """(r, g, b) from a tuple or a 0xRRGGBB number."""
    if isinstance(value, int):
        return (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff
    return tuple(value)


def colour_near(actual, expected, tolerance=0):
    expected = colour_of(expected)
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def point_failures(shot, points, left=0, top=0):
    """Checks colours at points given relative to left, top: each point is
    (x, y, colour, tolerance, what). Returns what differs, as readable lines."""
    failures = []
    for x, y, colour, tolerance, what in points:
        seen = shot.pixel(left + x, top + y)
        if not colour_near(seen, colour, tolerance):
            failures.append('%s at %d,%d: %s, expected %06x' % (what, x, y, seen, _as_number(colour)))
    return failures


def area_failures(shot, areas, left=0, top=0):
    """Checks that areas hold enough pixels of a colour: each area is
    (x, y, width, height, colour, tolerance, at_least, what), relative to left, top."""
    failures = []
    for x, y, w, h, colour, tolerance, at_least, what in areas:
        seen = shot.crop(left + x, top + y, w, h).count(colour, tolerance)
        if seen < at_least:
            failures.append('%s: %d pixels near %06x, expected at least %d' % (what, seen, _as_number(colour), at_least))
    return failures


def _as_number(colour):
    r, g, b = colour_of(colour)
    return (r << 16) | (g << 8) | b


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\x00' + bytes(row) for row in rgb_rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 1)))
        f.write(chunk(b'IEND', b''))


def _unfilter(kind, line, previous, bpp):
    if kind == 0:
        return line
    out = bytearray(line)
    n = len(out)
    if kind == 1:
        for i in range(bpp, n):
            out[i] = (out[i] + out[i - bpp]) & 0xff
    elif kind == 2:
        for i in range(n):
            out[i] = (out[i] + previous[i]) & 0xff
    elif kind == 3:
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + previous[i]) >> 1)) & 0xff
    elif kind == 4:
        for i in range(n):
            a = out[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            out[i] = (out[i] + predictor) & 0xff
    else:
        raise XTestError('bad PNG filter type %d' % kind)
    return bytes(out)


def read_png(path):
    """Reads an 8-bit RGB or RGBA, non-interlaced PNG (what screenshot() asks imagemagick for)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise XTestError('%s is not a PNG file' % path)
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        elif kind == b'IEND':
            break
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise XTestError('%s: only 8-bit RGB/RGBA non-interlaced PNG is read (depth %d, type %d)'
                         % (path, depth, colour_type))
    bpp = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b''.join(idat))
    stride = width * bpp
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, bpp)
        previous = line
        if bpp == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            line = bytes(rgb)
        rows.append(line)
    return Image(width, height, rows)


# ---------------------------------------------------------------------------------------------
# The desktop: one X display

class Desktop:
    """An X display: windows, screenshots and real input (xdotool) on it."""

    def __init__(self, name):
        self.name = name
        self.x = xdisplay.Display(name)
        self.root = self.x.screen().root

    def env(self, base=None):
        """The environment for a program on this display (with JUCE's X libraries preloaded)."""
        environment = dict(os.environ if base is None else base)
        environment['DISPLAY'] = self.name
        preload = [p for p in environment.get('LD_PRELOAD', '').split(':') if p]
        environment['LD_PRELOAD'] = ':'.join(preload + [lib for lib in JUCE_X_LIBRARIES if lib not in preload])
        return environment

    def intern_wm_atoms(self):
        for name in WM_ATOMS:
            self.x.intern_atom(name)
        self.x.sync()

    # Windows -----------------------------------------------------------------------------

    def _name_of(self, window):
        prop = window.get_full_property(self.x.intern_atom('WM_NAME'), X.AnyPropertyType)
        if prop is None:
            return None
        value = prop.value
        return value.decode('utf-8', 'replace') if isinstance(value, bytes) else value

    def _pid_of(self, window):
        prop = window.get_full_property(self.x.intern_atom('_NET_WM_PID'), X.AnyPropertyType)
        return prop.value[0] if prop is not None and len(prop.value) else None

    def find_window(self, name=None, pid=None, mapped=True):
        """The first window (depth first from the root) with this name and/or process id."""
        def matches(w):
            if name is not None and self._name_of(w) != name:
                return False
            if pid is not None and self._pid_of(w) != pid:
                return False
            return not mapped or w.get_attributes().map_state == X.IsViewable

        def walk(w):
            try:
                if w != self.root and matches(w):
                    return w
                for child in w.query_tree().children:
                    found = walk(child)
                    if found is not None:
                        return found
            except Exception:   # windows come and go while we walk
                pass
            return None
        return walk(self.root)

    def top_levels_of(self, pid):
        """(x, y, width, height) of every mapped top-level window of process `pid`."""
        found = []
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state == X.IsViewable and self._pid_of(child) == pid:
                    found.append(self.geometry(child))
            except Exception:   # a window that went away meanwhile
                pass
        return found

    def wait_for_window(self, name=None, pid=None, timeout=20):
        return wait_until(lambda: self.find_window(name, pid), timeout,
                          what='a window named %r (pid %s)' % (name, pid))

    def window_by_id(self, window_id):
        return self.x.create_resource_object('window', int(window_id))

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does when the user closes a window."""
        protocols = self.x.intern_atom('WM_PROTOCOLS')
        delete = self.x.intern_atom('WM_DELETE_WINDOW')
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        # A round trip, not just a flush: the request must reach the server before we go on.
        self.x.sync()

    def move_window(self, window, x, y):
        window.configure(x=x, y=y)
        self.x.sync()

    # Screenshots -------------------------------------------------------------------------

    def screenshot(self, path):
        """The whole screen from the X server (imagemagick's import), saved as a PNG at `path`."""
        # png24: plain RGB; quality 10: fast deflate and no row filters, quick to read back.
        subprocess.run(['import', '-display', self.name, '-window', 'root', '-quality', '10',
                        'png24:' + path], check=True, env=self.env())
        return read_png(path)

    def wait_for_screen(self, check, path_pattern, timeout=15, interval=0.2):
        """Takes screenshots (to path_pattern % n) until check(image) returns no failures; returns
        that image. On timeout raises with the last failures and the last screenshot's path."""
        last = {'failures': ['no screenshot taken'], 'path': None}
        count = [0]
        timeout *= SCREEN_WAIT_SCALE

        def good():
            count[0] += 1
            last['path'] = path_pattern % count[0]
            last['image'] = self.screenshot(last['path'])
            last['failures'] = check(last['image'])
            return not last['failures']
        try:
            wait_until(good, timeout, interval=interval)
        except XTestError:
            raise XTestError('%s (screenshot %s)' % ('; '.join(last['failures']), last['path']))
        return last['image']

    def grab(self, x, y, width, height):
        """An area of the screen straight from the X server (GetImage on the root window): the
        same pixels as screenshot(), quick enough to sample what changes several times a second."""
        data = self.root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff).data
        stride = len(data) // height
        rows = []
        for row in range(height):
            line = data[row * stride:row * stride + 4 * width]   # B, G, R, unused
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        return Image(width, height, rows)

    def window_shot(self, window, path):
        """A screenshot cropped to one window, saved as a PNG at `path`."""
        x, y, w, h = self.geometry(window)
        image = self.screenshot(path).crop(x, y, w, h)
        image.save(path)
        return image

    # Input -------------------------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(['xdotool'] + [str(a) for a in args], check=True, env=self.env(),
                       stdout=subprocess.PIPE)

    def move(self, x, y):
        # A synchronous move waits until the pointer has moved, which it never does when it is
        # at x, y already (xdotool then waits some 15 s).
        if self.pointer()[:2] != (x, y):
            self.xdotool('mousemove', '--sync', x, y)

    @staticmethod
    def _with_modifiers(modifiers, actions):
        down = [a for m in modifiers for a in ('keydown', m)]
        up = [a for m in reversed(modifiers) for a in ('keyup', m)]
        return down + actions + up

    def click(self, x, y, button=1, modifiers=(), count=1):
        """Moves the pointer to x, y and clicks, holding the modifier keys ('shift', 'ctrl', 'alt')."""
        self.move(x, y)
        self.xdotool(*self._with_modifiers(list(modifiers), ['click', '--repeat', count, '--delay', 80, button]))

    def drag(self, x0, y0, x1, y1, button=1, modifiers=(), steps=12, step_delay=0.015):
        """Presses at x0, y0, moves in steps to x1, y1 and releases, as a hand drags, holding the
        modifier keys throughout."""
        self.move(x0, y0)
        for m in modifiers:
            self.xdotool('keydown', m)
        self.xdotool('mousedown', button)
        for i in range(1, steps + 1):
            time.sleep(step_delay)
            self.move(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
        self.xdotool('mouseup', button)
        for m in reversed(modifiers):
            self.xdotool('keyup', m)

    def scroll(self, x, y, clicks):
        """Turns the wheel at x, y: positive clicks scroll up, negative down."""
        self.move(x, y)
        self.xdotool('click', '--repeat', abs(clicks), '--delay', 30, 4 if clicks > 0 else 5)

    def key(self, *keys):
        """Presses key combinations in xdotool's names, e.g. key('ctrl+z', 'Return')."""
        self.xdotool('key', '--delay', 40, *keys)

    def type_text(self, text):
        self.xdotool('type', '--delay', 30, text)

    def pointer(self):
        """(x, y, window id under the pointer) as the server sees it."""
        out = subprocess.run(['xdotool', 'getmouselocation', '--shell'], check=True, env=self.env(),
                             stdout=subprocess.PIPE, text=True).stdout
        values = dict(line.split('=', 1) for line in out.split() if '=' in line)
        return int(values['X']), int(values['Y']), int(values['WINDOW'])

    def close(self):
        self.x.close()


# ---------------------------------------------------------------------------------------------
# A private X server

class XServer(Desktop):
    """Xvfb on a free display, started with -noreset (so interned atoms survive the last client
    leaving) and with the window-manager atoms interned before anything else connects. There is
    no window manager: windows appear where programs put them."""

    def __init__(self, work_dir, width=1280, height=800):
        self.work_dir, self.width, self.height = work_dir, width, height
        self.process = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        os.makedirs(self.work_dir, exist_ok=True)
        self._log = open(os.path.join(self.work_dir, 'xvfb.log'), 'wb')
        # Never display 0: a JUCE program started without DISPLAY connects to :0 by itself, and
        # would die with this server. Parallel tests race for numbers; the loser's Xvfb finds the
        # lock taken and exits, and the next number is tried.
        first = 100 + os.getpid() % 400
        for number in list(range(first, 500)) + list(range(100, first)):
            if os.path.exists('/tmp/.X%d-lock' % number):
                continue
            if self._try_display(number):
                Desktop.__init__(self, ':%d' % number)
                self.intern_wm_atoms()
                return
        self._log.close()
        raise XTestError('Xvfb did not start on any display (see %s)' % os.path.join(self.work_dir, 'xvfb.log'))

    def _try_display(self, number):
        """Starts Xvfb on :number; true once it accepts connections (it says so on -displayfd)."""
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ['Xvfb', ':%d' % number, '-displayfd', str(write_end), '-noreset', '-nolisten', 'tcp', '-br',
             '-screen', '0', '%dx%dx24' % (self.width, self.height)],
            pass_fds=(write_end,), stdout=self._log, stderr=self._log)
        os.close(write_end)
        with os.fdopen(read_end, 'rb') as pipe:
            ready = pipe.readline().strip()
        if ready == str(number).encode():
            return True
        self.process.kill()
        self.process.wait()
        self.process = None
        return False

    def stop(self):
        if self.process is None:
            return
        try:
            self.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process = None
        self._log.close()


# ---------------------------------------------------------------------------------------------

def main(argv):
    d = Desktop(os.environ['DISPLAY'])
    command = argv[1]
    if command == 'atoms':
        d.intern_wm_atoms()
        return 0
    w = d.find_window(argv[2])
    if w is None:
        return 1
    if command == 'find':
        print(w.id)
    elif command == 'close':
        d.close_window(w)
    elif command == 'shot':
        image = d.window_shot(w, argv[3])
        print('%dx%d %d' % (image.width, image.height, len(image.colours())))
    elif command == 'pos':
        print('%d %d' % d.geometry(w)[:2])
    elif command == 'move':
        d.move_window(w, int(argv[3]), int(argv[4]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
