#!/usr/bin/env python3
"""Small X11 helper for the GUI smoke test (python3-xlib).

  xwindow.py atoms                      intern WM_PROTOCOLS / WM_DELETE_WINDOW
  xwindow.py find NAME                  print the id of a top-level window named NAME
  xwindow.py close NAME                 send it WM_DELETE_WINDOW, as a window manager does
  xwindow.py shot NAME FILE.png         save its contents as a PNG, print WIDTHxHEIGHT COLOURS
  xwindow.py pos NAME                   print its position on the screen as X Y
  xwindow.py move NAME X Y              move it, as a window manager does
"""
import struct
import sys
import zlib

from Xlib import X, display
from Xlib.protocol import event


def window_name(d, w):
    prop = w.get_full_property(d.intern_atom('WM_NAME'), X.AnyPropertyType)
    if prop is None:
        return None
    value = prop.value
    return value.decode('utf-8', 'replace') if isinstance(value, bytes) else value


def find_window(d, name):
    def walk(w):
        try:
            if window_name(d, w) == name:
                return w
            for child in w.query_tree().children:
                found = walk(child)
                if found is not None:
                    return found
        except Exception:
            pass
        return None
    return walk(d.screen().root)


def close(d, w):
    protocols = d.intern_atom('WM_PROTOCOLS')
    delete = d.intern_atom('WM_DELETE_WINDOW')
    message = event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(message, event_mask=X.NoEventMask)
    # A round trip, not just a flush: this process exits straight after, and the
    # request must have reached the server before the connection closes.
    d.sync()


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\x00' + row for row in rgb_rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 6)))
        f.write(chunk(b'IEND', b''))


def position(d, w):
    origin = w.translate_coords(d.screen().root, 0, 0)
    return -origin.x, -origin.y


def shot(w, path):
    g = w.get_geometry()
    image = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xffffffff)
    data = image.data
    rows = []
    for y in range(g.height):
        line = data[y * g.width * 4:(y + 1) * g.width * 4]
        row = bytearray(g.width * 3)
        row[0::3] = line[2::4]
        row[1::3] = line[1::4]
        row[2::3] = line[0::4]
        rows.append(bytes(row))
    write_png(path, g.width, g.height, rows)
    colours = set()
    for row in rows[::4]:
        for x in range(0, len(row), 12):
            colours.add(row[x:x + 3])
    return g.width, g.height, len(colours)


def main():
    d = display.Display()
    command = sys.argv[1]
    if command == 'atoms':
        d.intern_atom('WM_PROTOCOLS')
        d.intern_atom('WM_DELETE_WINDOW')
        d.sync()
        return 0
    w = find_window(d, sys.argv[2])
    if w is None:
        return 1
    if command == 'find':
        print(w.id)
    elif command == 'close':
        close(d, w)
    elif command == 'shot':
        print('%dx%d %d' % shot(w, sys.argv[3]))
    elif command == 'pos':
        print('%d %d' % position(d, w))
    elif command == 'move':
        w.configure(x=int(sys.argv[3]), y=int(sys.argv[4]))
        d.sync()
    return 0


if __name__ == '__main__':
    sys.exit(main())
