#!/usr/bin/env python3
"""A file drag from outside a program over X, as a file manager makes one (XDND up to version 5).

    source = XdndSource(display_name)
    target = source.toplevel_target(x, y)     # the top-level window under x, y, as GTK file managers pick it
    target = source.deepest_target(x, y)      # or the innermost XdndAware window there
    result = source.drop(target, x, y, ['/path/a.wav'])   # {'accepted': bool, 'finished': bool, ...}

The source offers the files as "text/uri-list", announces itself with XdndEnter, moves with
XdndPosition, waits for the target's XdndStatus, drops, answers the target's selection request
with the URIs and waits for XdndFinished. No pointer is grabbed: positions are given.
"""
import time
import urllib.parse

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event

XDND_VERSION = 5


class XdndSource:
    def __init__(self, display_name):
        self.d = xdisplay.Display(display_name)
        self.root = self.d.screen().root
        self.window = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                              event_mask=X.PropertyChangeMask)
        self.atom = lambda name: self.d.intern_atom(name)
        self.uri_list = self.atom('text/uri-list')

    def close(self):
        self.window.destroy()
        self.d.close()

    # Targets -----------------------------------------------------------------------------

    def _aware(self, window):
        prop = window.get_full_property(self.atom('XdndAware'), X.AnyPropertyType)
        return prop is not None and len(prop.value) > 0

    def _child_at(self, window, x, y):
        """The mapped child of window that holds root position x, y (topmost first), or None."""
        for child in reversed(window.query_tree().children):
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                g = child.get_geometry()
                origin = child.translate_coords(self.root, 0, 0)
                left, top = -origin.x, -origin.y
                if left <= x < left + g.width and top <= y < top + g.height:
                    return child
            except Exception:
                continue
        return None

    def toplevel_target(self, x, y):
        """The top-level window at x, y when it is XdndAware (GTK file managers drop only there)."""
        window = self._child_at(self.root, x, y)
        return window if window is not None and self._aware(window) else None

    def deepest_target(self, x, y):
        """The innermost XdndAware window at x, y."""
        found, window = None, self._child_at(self.root, x, y)
        while window is not None:
            if self._aware(window):
                found = window
            window = self._child_at(window, x, y)
        return found

    # The drag ----------------------------------------------------------------------------

    def _send(self, target, name, data):
        message = event.ClientMessage(window=target, client_type=self.atom(name), data=(32, data))
        target.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()

    def _events_until(self, done, timeout):
        """Handles events for the source until done(event) is true or the time is up."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.d.pending_events() == 0:
                time.sleep(0.005)
                continue
            e = self.d.next_event()
            if e.type == X.SelectionRequest:
                self._answer_selection(e)
            if done(e):
                return e
        return None

    def _answer_selection(self, request):
        value = ''.join('file://' + urllib.parse.quote(path) + '\r\n' for path in self.files).encode()
        prop = request.property if request.property != X.NONE else request.target
        if request.target == self.uri_list:
            request.requestor.change_property(prop, self.uri_list, 8, value)
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                       target=request.target, property=prop)
        request.requestor.send_event(notify)
        self.d.flush()

    def drop(self, target, x, y, files, timeout=5.0):
        """Drags files to root position x, y over target and drops them there."""
        self.files = files
        stamp = X.CurrentTime
        self.window.set_selection_owner(self.atom('XdndSelection'), stamp)
        self.window.change_property(self.atom('XdndTypeList'), Xatom.ATOM, 32, [self.uri_list])
        self.d.sync()
        source = self.window.id

        def client(name):
            return lambda e: e.type == X.ClientMessage and e.client_type == self.atom(name)

        # Both sides speak the lower of their versions (JUCE's windows announce 3).
        version = min(XDND_VERSION, target.get_full_property(self.atom('XdndAware'), X.AnyPropertyType).value[0])
        self._send(target, 'XdndEnter', [source, version << 24, self.uri_list, 0, 0])
        status = None
        for step in range(3):   # a few moves, as a hand does
            self._send(target, 'XdndPosition', [source, 0, ((x - 2 + step) << 16) | (y & 0xffff), stamp,
                                                self.atom('XdndActionCopy')])
            status = self._events_until(client('XdndStatus'), timeout) or status
        accepted = status is not None and (status.data[1][1] & 1) == 1

        if not accepted:
            self._send(target, 'XdndLeave', [source, 0, 0, 0, 0])
            return {'status': status is not None, 'accepted': False, 'finished': False, 'target': target.id}

        self._send(target, 'XdndDrop', [source, 0, stamp, 0, 0])
        finished = self._events_until(client('XdndFinished'), timeout)
        return {'status': status is not None, 'accepted': accepted, 'finished': finished is not None,
                'target': target.id}
