#!/usr/bin/python3
"""How much of one CPU core each product's editor costs, measured on a private Xvfb.

Every run is a fresh process. After it has settled, the share of one core it used over a fixed
window is read from /proc/PID/stat (user plus system time of all its threads over wall-clock
time), and so is the X server's share over the same window. The mouse rests in the screen's
corner, away from every window.

  Kestorpad   kpadhost play with one instance and the demo kit (demogen), its editor at x1 and x2
              (the UI settings file of a scratch HOME), fed silence (idle) or demogen's drum loop
              (playing). Beside each run, at the same time, the same run with --no-editors plays:
              what the editor adds is the difference over the same window, so that other load on
              the machine weighs on both alike.
  Zolvadeck   the standalone program on a JACK dummy server, at x1 and x2 (chosen in its scale
              menu), with nothing connected (idle) or jack_metro playing into its input 1 (playing).
              It has no run without its window: its figures are the whole program's.

With --repeat N every run is made N times and the medians are shown.

  editor_cpu.py [--build DIR] [--work DIR] [--seconds S] [--settle S] [--repeat N]
                [--products kestorpad,zolvadeck] [--scales 1,2]

Prints one table. Needs Xvfb, python3-xlib, xdotool and, for Zolvadeck, jackd2 with jack_metro.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'gui'))

import xtest  # noqa: E402
from kestorpad_host_case import write_ui_settings  # noqa: E402
from kpadhost_play import HostPlay  # noqa: E402

SCREEN = (1600, 1000)          # room for an x2 editor of either product, and a corner beside it
# (product, case, scale): the most the editor may add (Kestorpad) or the program may use (Zolvadeck)
TARGETS = {('Kestorpad', 'idle', 1): 3.0, ('Kestorpad', 'idle', 2): 3.0, ('Kestorpad', 'playing', 1): 10.0,
           ('Zolvadeck', 'idle', 1): 7.0, ('Zolvadeck', 'idle', 2): 7.0}
PRESET_OF_SCALE = {1: 0, 1.5: 1, 2: 2}
CLOCK_TICKS = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    """User plus system time of every thread of process pid so far, in seconds."""
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS   # utime and stime, fields 14 and 15


def measure(pids, seconds):
    """Percent of one core used by each process over the next `seconds`, in the order given."""
    start = time.monotonic()
    before = [cpu_seconds(pid) for pid in pids]
    time.sleep(seconds)
    after = [cpu_seconds(pid) for pid in pids]
    wall = time.monotonic() - start
    return [100.0 * (a - b) / wall for a, b in zip(after, before)]


def medians(samples):
    """The median of each position over a list of equally long lists."""
    return [statistics.median(values) for values in zip(*samples)]


def write_silence(path, seconds=2, rate=48000):
    with wave.open(path, 'wb') as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(4 * rate * seconds))


def rest_mouse(x):
    x.move(SCREEN[0] - 2, SCREEN[1] - 2)


# ---------------------------------------------------------------------------------------------
# Kestorpad

class KestorpadRuns:
    def __init__(self, build, work, x, settle, seconds):
        self.build, self.work, self.x, self.settle, self.seconds = build, work, x, settle, seconds
        self.kpadhost = os.path.join(build, 'tools', 'kpadhost', 'kpadhost')
        self.bundle = os.path.join(build, 'trigger', 'Kestorpad_artefacts', 'Release', 'VST3', 'Kestorpad.vst3')
        self.loop = os.path.join(work, 'loop.wav')
        self.silence = os.path.join(work, 'silence.wav')
        self.kit_state = os.path.join(work, 'kit.state')
        os.makedirs(work, exist_ok=True)
        subprocess.run([os.path.join(build, 'tools', 'demogen', 'demogen'), '--out', self.loop, '--bars', '1',
                        '--tempo', '120', '--kit', os.path.join(work, 'kit'), '--kit-state', self.kit_state],
                       check=True, stdout=subprocess.DEVNULL)
        write_silence(self.silence)

    def start(self, name, source, scale):
        """kpadhost playing `source` with the kit, its editor at `scale` (None: no editor)."""
        home = os.path.join(self.work, name, 'home')
        shutil.rmtree(os.path.join(self.work, name), ignore_errors=True)
        write_ui_settings(home, PRESET_OF_SCALE.get(scale, 0))
        host = HostPlay(self.kpadhost, self.bundle, os.path.join(self.work, name), env=dict(self.x.env(), HOME=home))
        options = ['--in', source, '--state-in', self.kit_state, '--seconds', int(self.settle + self.seconds + 60)]
        return host.start(*(options + ([] if scale is not None else ['--no-editors'])))

    def run(self, name, source, scale):
        """[editor run %, X server %, no-editor run %, the difference] over one window, both runs side by side."""
        hosts = [self.start(name, source, scale), self.start(name + '-no-editor', source, None)]
        try:
            for host in hosts:
                host.wait_event('playing', timeout=60)
            rest_mouse(self.x)
            time.sleep(self.settle)
            editor, x_server, alone = measure([hosts[0].process.pid, self.x.process.pid, hosts[1].process.pid],
                                              self.seconds)
            return [editor, x_server, alone, editor - alone]
        finally:
            for host in hosts:
                host.stop()

    def rows(self, scales, repeat):
        rows = []
        for case, source in (('idle', self.silence), ('playing', self.loop)):
            figures = {s: medians([self.run('kestorpad-%s-x%g-%d' % (case, s, n), source, s) for n in range(repeat)])
                       for s in scales}
            rows.append(('Kestorpad', case, figures))
        return rows


# ---------------------------------------------------------------------------------------------
# Zolvadeck

class ZolvadeckRuns:
    def __init__(self, build, work, x, settle, seconds):
        import zolvadeck_editor_gui as gui
        self.gui, self.work, self.x, self.settle, self.seconds = gui, work, x, settle, seconds
        self.program = os.path.join(build, 'sampler', 'Zolvadeck_artefacts', 'Release', 'Standalone', 'Zolvadeck')
        self.processes = gui.Processes(work)
        os.makedirs(work, exist_ok=True)

    def run(self, label, scale, playing):
        """[program %, X server %] over one window."""
        gui = self.gui
        env = gui.start_jack(self.work, self.x, self.processes, label)
        try:
            app, editor = gui.start_program(self.program, self.work, self.x, self.processes, env, label)
            if scale != 1:
                editor.choose_scale({1.5: 1, 2: 2}[scale])
            if playing:
                self.processes.start('metro-' + label, ['jack_metro', '-n', 'zvhits', '-b', '110', '-f', '700',
                                                        '-A', '0.6', '-D', '25'], env)
                port = gui.wait_until(20, lambda: next((line.strip() for line in subprocess.run(
                    ['jack_lsp'], env=env, capture_output=True, text=True).stdout.splitlines()
                    if line.startswith('zvhits:')), None))
                gui.check(port is not None, 'the click player has no port')
                subprocess.run(['jack_connect', port, 'Zolvadeck:in_1'], env=env, check=True)
            rest_mouse(self.x)
            time.sleep(self.settle)
            return measure([app.pid, self.x.process.pid], self.seconds)
        finally:
            self.processes.stop_all()

    def rows(self, scales, repeat):
        rows = []
        for case in ('idle', 'playing'):
            figures = {s: medians([self.run('%s-x%g-%d' % (case, s, n), s, case == 'playing') for n in range(repeat)])
                       for s in scales}
            rows.append(('Zolvadeck', case, figures))
        return rows


# ---------------------------------------------------------------------------------------------

def print_table(rows, scales):
    heading = ['product', 'case'] + ['x%g: %%core (X server)' % s for s in scales] \
              + ['no editor beside x%g' % s for s in scales] + ['editor adds at x%g' % s for s in scales]
    lines = [heading]
    for product, case, figures in rows:
        line = [product, case] + ['%.1f (%.1f)' % tuple(figures[s][:2]) for s in scales]
        line += ['%.1f' % figures[s][2] if len(figures[s]) > 2 else '-' for s in scales]
        line += ['%+.1f' % figures[s][3] if len(figures[s]) > 2 else '-' for s in scales]
        lines.append(line)
    widths = [max(len(line[i]) for line in lines) for i in range(len(heading))]
    for line in lines:
        print('  '.join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())


def print_targets(rows, scales):
    for product, case, figures in rows:
        for scale in scales:
            limit = TARGETS.get((product, case, scale))
            if limit is None:
                continue
            adds = len(figures[scale]) > 2
            value = figures[scale][3] if adds else figures[scale][0]
            print('target: %s %s at x%g %s at most %.0f %%: %.1f %s' % (
                product, case, scale, 'the editor adds' if adds else 'the program uses', limit, value,
                'met' if value <= limit else 'MISSED'))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build'), help='a Release build tree')
    parser.add_argument('--work', default=None, help='scratch folder (default: BUILD/perf-editor-cpu)')
    parser.add_argument('--seconds', type=float, default=20.0, help='measured window of each run')
    parser.add_argument('--settle', type=float, default=4.0, help='seconds a run plays before the window')
    parser.add_argument('--repeat', type=int, default=1, help='runs of each kind; the medians are shown')
    parser.add_argument('--products', default='kestorpad,zolvadeck')
    parser.add_argument('--scales', default='1,2')
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work or os.path.join(build, 'perf-editor-cpu'))
    scales = [float(s) if '.' in s else int(s) for s in args.scales.split(',')]
    products = args.products.split(',')
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    rows = []
    with xtest.XServer(os.path.join(work, 'x'), *SCREEN) as x:
        if 'kestorpad' in products:
            rows += KestorpadRuns(build, os.path.join(work, 'kestorpad'), x, args.settle, args.seconds).rows(scales, args.repeat)
        if 'zolvadeck' in products:
            rows += ZolvadeckRuns(build, os.path.join(work, 'zolvadeck'), x, args.settle, args.seconds).rows(scales, args.repeat)

    print('Share of one core over %g s after %g s of settling, median of %d run(s); the X server\'s share'
          ' in brackets.' % (args.seconds, args.settle, args.repeat))
    print_table(rows, scales)
    print_targets(rows, scales)


if __name__ == '__main__':
    main()
