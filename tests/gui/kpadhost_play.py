#!/usr/bin/env python3
"""Runs our VST3 host's play command for GUI tests and reads what it reports and writes.

    run = HostPlay(kpadhost, bundle, work_dir, env=x.env())
    run.start('--instances', 2, '--in', 'loop.wav', '--seconds', 30, '--out', 'out.wav')
    playing = run.wait_event('playing')          # the editor windows' screen bounds
    run.request('close 1')                        # through the control file
    report = run.stop()                           # SIGTERM: the orderly end, exit 0

kpadhost play prints one JSON object a line, each with an "event": "playing" once the audio runs
and the editors are open (with "windows"), "editor_opened" / "editor_closed", "state_changed"
(the plug-in marked the project modified), "gesture_begin" / "gesture_end", "control", and
"finished" with the report at the end.
"""
import json
import os
import signal
import re
import struct
import subprocess
import threading
import time
import xml.etree.ElementTree as ElementTree


class HostPlayError(Exception):
    pass


class HostPlay:
    def __init__(self, kpadhost, bundle, work_dir, env=None):
        self.kpadhost, self.bundle, self.work_dir, self.env = kpadhost, bundle, work_dir, env
        self.control_file = os.path.join(work_dir, 'control')
        self.process = None
        self.events = []
        self._changed = threading.Condition()

    def start(self, *options):
        os.makedirs(self.work_dir, exist_ok=True)
        args = [self.kpadhost, 'play', self.bundle, '--control', self.control_file] + [str(o) for o in options]
        self.stderr = open(os.path.join(self.work_dir, 'kpadhost.log'), 'wb')
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self.stderr, env=self.env)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        return self

    def _read(self):
        for line in self.process.stdout:
            try:
                item = json.loads(line)
            except ValueError:
                item = {'event': 'unparsed', 'text': line.decode('utf-8', 'replace')}
            with self._changed:
                self.events.append(item)
                self._changed.notify_all()
        with self._changed:
            self.events.append({'event': 'eof'})
            self._changed.notify_all()

    def events_named(self, name):
        with self._changed:
            return [e for e in self.events if e.get('event') == name]

    def wait_event(self, name, timeout=30, where=lambda e: True, after=0):
        """The first event of this name (from index `after` on) that `where` accepts."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for e in self.events[after:]:
                    if e.get('event') == name and where(e):
                        return e
                    if e.get('event') == 'eof' or ('error' in e and 'event' not in e):
                        raise HostPlayError('kpadhost ended before %r: %s\n%s' % (name, e, self.log_text()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise HostPlayError('no %r event within %.0f s; events: %s\n%s' % (name, timeout, self.events, self.log_text()))
                self._changed.wait(left)

    def request(self, *lines):
        """Writes requests to the control file whole (a rename), for the host to pick up."""
        temporary = self.control_file + '.tmp'
        with open(temporary, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        os.rename(temporary, self.control_file)

    def stop(self, how=signal.SIGTERM, timeout=30):
        """Asks for the orderly end (a signal, or None after a 'stop' request) and returns the
        final report; raises unless the host exited with 0."""
        if how is not None:
            self.process.send_signal(how)
        return self.wait(timeout)

    def wait(self, timeout=60):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise HostPlayError('kpadhost did not end within %d s\n%s' % (timeout, self.log_text()))
        self._reader.join(10)
        self.process.stdout.close()
        self.stderr.close()
        if code != 0:
            raise HostPlayError('kpadhost exited with %d\n%s\nevents: %s' % (code, self.log_text(), self.events))
        finished = self.events_named('finished')
        if not finished:
            raise HostPlayError('kpadhost printed no report\n%s' % self.log_text())
        return finished[-1]

    def kill(self):
        """Ends the host at once if it still runs (a test's clean-up)."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._reader.join(10)
        self.process.stdout.close()
        self.stderr.close()

    def log_text(self):
        try:
            with open(os.path.join(self.work_dir, 'kpadhost.log'), 'rb') as f:
                return f.read().decode('utf-8', 'replace')[-4000:]
        except OSError:
            return ''


def run_kpadhost(kpadhost, *args, env=None):
    """Runs a one-shot kpadhost command (info, render) and returns its JSON report."""
    result = subprocess.run([kpadhost] + [str(a) for a in args], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    if result.returncode != 0:
        raise HostPlayError('kpadhost %s failed (%d): %s %s' % (args[0], result.returncode,
                                                                  result.stdout.decode(), result.stderr.decode()))
    return json.loads(result.stdout)


def read_wav(path):
    """(sample rate, channels as lists of floats) of a 32-bit float or 16/24-bit integer WAV."""
    with open(path, 'rb') as f:
        data = f.read()
    pos, fmt, frames = 12, None, b''
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b'fmt ':
            code, channels, rate, _, _, bits = struct.unpack('<HHIIHH', body[:16])
            if code == 0xFFFE:
                code = struct.unpack('<H', body[24:26])[0]
            fmt = (code, channels, rate, bits)
        elif tag == b'data':
            frames = body
        pos += 8 + size + (size & 1)
    code, channels, rate, bits = fmt
    if code == 3 and bits == 32:
        values = struct.unpack('<%df' % (len(frames) // 4), frames)
    elif code == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack('<%dh' % (len(frames) // 2), frames)]
    elif code == 1 and bits == 24:
        values = [int.from_bytes(frames[i:i + 3], 'little', signed=True) / 8388608.0
                  for i in range(0, len(frames) - 2, 3)]
    else:
        raise HostPlayError('%s: unexpected WAV format %s' % (path, fmt))
    return rate, [list(values[c::channels]) for c in range(channels)]


JUCE_BASE64 = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'


def juce_base64_decode(text):
    """JUCE's MemoryBlock text form: "<size>.<chars>", six bits a character, least significant first."""
    size, _, chars = text.strip().partition('.')
    value = 0
    for i, ch in enumerate(chars):
        value |= JUCE_BASE64.index(ch) << (6 * i)
    return (value & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), 'little')


def binary_xml(data):
    """The XML element in JUCE's binary XML form: "VC2!", a little-endian length, UTF-8 XML."""
    if data[:4] != b'VC2!':
        raise HostPlayError('not JUCE binary XML (no VC2! header)')
    length = struct.unpack('<I', data[4:8])[0]
    return ElementTree.fromstring(data[8:8 + length].rstrip(b'\0'))


def plugin_state(path):
    """The plug-in's own state inside a host state file (kpadhost --state-out) as an element:
    a VST3's host keeps the plug-in's chunk in "IComponent" of its "VST3PluginState", an LV2's
    host in the state string of the LV2 state it writes in Turtle."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'VC2!':
        literal = re.search(rb'StateString> "([0-9]+\.[^"]*)"', data)
        if literal is None:
            raise HostPlayError('%s is neither a VST3 nor an LV2 host state' % path)
        return binary_xml(juce_base64_decode(literal.group(1).decode('ascii')))
    component = binary_xml(data).find('IComponent')
    if component is None:
        raise HostPlayError('%s holds no IComponent' % path)
    return binary_xml(juce_base64_decode(component.text))


def plugin_parameters(path):
    """{parameter id: value} from the plug-in's parameter tree in a host state file."""
    root = plugin_state(path)
    # A parameter that was never set since the plug-in started may be saved without a value.
    return {p.get('id'): float(p.get('value')) for p in root.iter('PARAM') if p.get('value') is not None}


def vst3_parameter_id(parameter_id):
    """The VST3 id a JUCE plug-in gives a parameter (the id kpadhost reports in gesture events):
    JUCE's string hash (31 * h + code point, 32-bit) with the top bit cleared."""
    h = 0
    for ch in parameter_id:
        h = (31 * h + ord(ch)) & 0xffffffff
    return h & 0x7fffffff
