#!/usr/bin/env python3
"""Both Windows installers under wine, each in a fresh prefix of its own, side by side.

Kestorpad: a silent install, twice (the second upgrades in place), puts the bundle's files byte
for byte into %CommonProgramFiles%\\VST3\\Kestorpad.vst3 and the entry into the list of installed
programs; our host renders the demo through the installed bundle, sample-identical to the build
tree's render; while our host plays through the installed bundle, a silent install and a silent
uninstall both stop with exit code 2 and change nothing; a silent uninstall then removes every
installed file and the entry, and keeps the files a user put next to the bundle and inside it.

Zolvadeck: the same for %ProgramFiles%\\Tovaru\\Zolvadeck and the Start-menu shortcut; the installed
program opens its window on a private Xvfb; while it runs, a silent install and a silent uninstall
both stop with exit code 2 and change nothing; once it has quit, a silent uninstall keeps the
user's presets, settings and exported samples.

    installers_under_wine.py WORK_DIR [--kestorpad SETUP BUNDLE KPADHOST DEMO_DIR]
                                      [--zolvadeck SETUP PROGRAM_FOLDER]
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, '..', 'gui')]
import xtest  # noqa: E402
from compare_demo_renders import wav_samples  # noqa: E402
from wine_prefix import WinePrefix  # noqa: E402

UNINSTALL_KEY = r'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' '\\'
# The exit code of an installer or uninstaller that stopped because the program is running.
STOPPED = 2


class Failures(Exception):
    pass


class Check:
    """Collects what went wrong in one installer's check, with its name in front."""

    def __init__(self, name):
        self.name, self.failures = name, []

    def log(self, text):
        print('installers: %s: %s' % (self.name, text), flush=True)

    def expect(self, condition, text):
        if not condition:
            self.failures.append(text)
        return condition

    def stop_on_failures(self):
        if self.failures:
            raise Failures('\n'.join(self.failures))


def version_of(setup):
    match = re.fullmatch(r'[A-Za-z]+-(.+)-win64-setup\.exe', os.path.basename(setup))
    if not match:
        raise Failures('%s is not named <product>-<version>-win64-setup.exe' % setup)
    return match.group(1)


def files_below(folder):
    """{path relative to folder: contents} of every file below it."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def expect_installed(check, payload, installed_folder, extra=()):
    """The installed folder holds the payload's files, byte for byte, and nothing else but
    the names in `extra`."""
    installed = files_below(installed_folder) if os.path.isdir(installed_folder) else {}
    for name in extra:
        check.expect(installed.pop(name, None) is not None, '%s is missing in %s' % (name, installed_folder))
    for name, contents in payload.items():
        check.expect(installed.get(name) == contents, '%s: %s' % (
            name, 'differs from the build' if name in installed else 'not installed in %s' % installed_folder))
    check.expect(set(installed) <= set(payload), 'unexpected files installed: %s'
                 % sorted(set(installed) - set(payload)))


def expect_uninstall_entry(check, prefix, product, version, payload):
    """The entry in the list of installed programs; returns the uninstaller's Windows path."""
    values = prefix.registry_values(UNINSTALL_KEY + product)
    if not check.expect(values is not None, 'no uninstall entry %s' % (UNINSTALL_KEY + product)):
        return None
    for name, expected in (('DisplayName', product), ('Publisher', 'Tovaru'), ('DisplayVersion', version)):
        check.expect(values.get(name) == expected, 'uninstall entry: %s is %r, not %r' % (name, values.get(name), expected))
    # In KiB: at least the payload, at most the payload and an uninstaller of a few hundred KiB.
    payload_kib = sum(len(c) for c in payload.values()) / 1024
    size = int(values.get('EstimatedSize', '0x0'), 16)
    check.expect(payload_kib <= size <= payload_kib + 1024,
                 'uninstall entry: EstimatedSize %d KiB for a payload of %.0f KiB' % (size, payload_kib))
    uninstaller = values.get('UninstallString', '').strip('"')
    if check.expect(uninstaller and os.path.isfile(prefix.unix_path(uninstaller)),
                    'uninstall entry: UninstallString %r names no file' % uninstaller):
        expect_asks_for_administrator(check, prefix.unix_path(uninstaller))
    quiet = values.get('QuietUninstallString', '')
    check.expect(quiet == '"%s" /S' % uninstaller, 'uninstall entry: QuietUninstallString %r' % quiet)
    return uninstaller


def expect_asks_for_administrator(check, program):
    """Windows reads the rights a program needs from the manifest in its resources."""
    with open(program, 'rb') as f:
        check.expect(b'level="requireAdministrator"' in f.read(),
                     '%s does not ask for administrator rights' % os.path.basename(program))


def install_twice(check, prefix, setup):
    """A silent install, then the same installer again: an upgrade in place."""
    if not os.path.isfile(setup):
        raise Failures('%s: no such installer (tools/ci/windows.sh build makes it)' % setup)
    expect_asks_for_administrator(check, setup)
    for run in ('install', 'second install'):
        result = prefix.run([prefix.windows_path(setup), '/S'])
        check.expect(result.returncode == 0, 'silent %s: exit code %d' % (run, result.returncode))
    check.stop_on_failures()


def expect_stopped_while_in_use(check, prefix, product, setup, uninstaller, installed, while_what):
    """While a program holds the installed binary, a silent install and a silent uninstall both
    stop with STOPPED and change none of the installed files (folders or files) nor the entry.
    The uninstaller runs in place (_?=<its folder>) to give its own exit code; _?= must end the
    command line unquoted, and wine quotes only arguments that hold a space, so the folder goes
    in as words."""
    def state():
        return [files_below(path) if os.path.isdir(path) else open(path, 'rb').read() for path in installed]
    before = state()
    in_place = ('_?=' + uninstaller.rsplit('\\', 1)[0]).split(' ')
    for what, args in (('install', [prefix.windows_path(setup), '/S']), ('uninstall', [uninstaller, '/S'] + in_place)):
        result = prefix.run(args)
        check.expect(result.returncode == STOPPED, 'silent %s while %s: exit code %d, not %d'
                     % (what, while_what, result.returncode, STOPPED))
        check.expect(state() == before, 'silent %s while %s changed the installed files' % (what, while_what))
    check.expect(prefix.registry_values(UNINSTALL_KEY + product) is not None,
                 'the uninstall entry went while %s' % while_what)


def uninstall(check, prefix, uninstaller):
    # The uninstaller runs a copy of itself from the temporary folder and returns at once: the
    # work is done when wine's server has no program left, in a session of its own.
    prefix.end_session()
    result = prefix.run([uninstaller, '/S'])
    prefix.wait()
    check.expect(result.returncode == 0, 'silent uninstall: exit code %d' % result.returncode)


def expect_user_files_kept(check, files):
    for path, contents in files.items():
        kept = open(path, 'rb').read() if os.path.isfile(path) else None
        check.expect(kept == contents, '%s: %s by the uninstall' % (path, 'changed' if kept else 'removed'))


def expect_uninstalled(check, prefix, product, installed_files):
    left = [path for path in installed_files if os.path.lexists(path)]
    check.expect(not left, 'left after the uninstall: %s' % left)
    check.expect(prefix.registry_values(UNINSTALL_KEY + product) is None, 'the uninstall entry is still there')


def write_file(path, contents):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(contents)
    return path, contents


# ---------------------------------------------------------------------------------------------

def check_kestorpad(work, setup, bundle, kpadhost, demo):
    prefix = WinePrefix(os.path.join(work, 'kestorpad'))
    try:
        check_kestorpad_in(Check('Kestorpad'), prefix, setup, bundle, kpadhost, demo)
    finally:
        prefix.kill()


def check_kestorpad_in(check, prefix, setup, bundle, kpadhost, demo):
    prefix.boot()
    version = version_of(setup)
    payload = files_below(bundle)
    install_twice(check, prefix, setup)

    vst3 = prefix.folder('CommonProgramFiles', 'VST3')
    installed_bundle = os.path.join(vst3, 'Kestorpad.vst3')
    expect_installed(check, payload, installed_bundle)
    uninstaller = expect_uninstall_entry(check, prefix, 'Kestorpad', version, payload)
    check.stop_on_failures()
    check.log('installed in %s' % prefix.windows_path(installed_bundle))

    # The demo, rendered as the build tree's was but through the installed bundle.
    rendered = os.path.join(prefix.work_dir, 'demo-installed.wav')
    result = prefix.run([prefix.windows_path(kpadhost), 'render', prefix.windows_path(installed_bundle),
                         '--in', prefix.windows_path(os.path.join(demo, 'demo-loop.wav')),
                         '--out', prefix.windows_path(rendered), '--format', 'float', '--block', '512',
                         '--rate', '48000', '--play-from', '0', '--tempo', '120',
                         '--state-in', prefix.windows_path(os.path.join(demo, 'demo-kit.state'))])
    check.expect(result.returncode == 0, 'render through the installed bundle: exit code %d\n%s'
                 % (result.returncode, result.stderr[-2000:]))
    if result.returncode == 0:
        same = wav_samples(rendered) == wav_samples(os.path.join(demo, 'demo-kestorpad.wav'))
        check.expect(same, 'the render through the installed bundle differs from the build tree\'s')
        if same:
            check.log('the demo rendered through the installed bundle is sample-identical')

    # Our host holds the installed plug-in while it plays (no editor, so no display needed).
    control = os.path.join(prefix.work_dir, 'play-control')
    log = os.path.join(prefix.work_dir, 'kpadhost-play.log')
    host = prefix.start([prefix.windows_path(kpadhost), 'play', prefix.windows_path(installed_bundle),
                         '--in', prefix.windows_path(os.path.join(demo, 'demo-loop.wav')), '--seconds', '120',
                         '--no-editors', '--control', prefix.windows_path(control)], 'kpadhost-play.log')
    try:
        xtest.wait_until(lambda: host.poll() is not None or '"playing"' in open(log, errors='replace').read(),
                         60, interval=0.2, what='our host playing the installed plug-in')
        check.expect(host.poll() is None, 'our host could not play the installed plug-in (log: %s)' % log)
        check.stop_on_failures()
        expect_stopped_while_in_use(check, prefix, 'Kestorpad', setup, uninstaller,
                                    [installed_bundle, prefix.unix_path(uninstaller)], 'a host has Kestorpad loaded')
        write_file(control + '.new', b'stop\n')
        os.replace(control + '.new', control)
        check.expect(host.wait(60) == 0, 'our host did not stop cleanly (log: %s)' % log)
    finally:
        if host.poll() is None:
            host.kill()
    check.stop_on_failures()
    check.log('while a host had it loaded, a silent install and uninstall stopped and changed nothing')

    user_files = dict([write_file(os.path.join(vst3, 'Notes on my plug-ins.txt'), b'mine\r\n'),
                       write_file(os.path.join(installed_bundle, 'Contents', 'Resources', 'my-kit.txt'), b'kit\r\n')])
    installed_files = [os.path.join(installed_bundle, name) for name in payload] + [prefix.unix_path(uninstaller)]
    uninstall(check, prefix, uninstaller)
    expect_uninstalled(check, prefix, 'Kestorpad', installed_files)
    expect_user_files_kept(check, user_files)
    check.expect(not os.path.exists(prefix.folder('ProgramFiles', 'Tovaru')),
                 'the uninstaller\'s folder Tovaru\\Kestorpad is still there')
    check.stop_on_failures()
    check.log('uninstalled; the user\'s files next to and inside the bundle are kept')


def check_zolvadeck(work, setup, program_folder):
    check = Check('Zolvadeck')
    with xtest.XServer(os.path.join(work, 'zolvadeck-x'), 1280, 800) as x:
        prefix = WinePrefix(os.path.join(work, 'zolvadeck'), display=x.name)
        try:
            check_zolvadeck_in(check, x, prefix, setup, program_folder)
        finally:
            prefix.kill()


def check_zolvadeck_in(check, x, prefix, setup, program_folder):
    prefix.boot()
    version = version_of(setup)
    payload = files_below(program_folder)
    install_twice(check, prefix, setup)

    folder = prefix.folder('ProgramFiles', 'Tovaru', 'Zolvadeck')
    expect_installed(check, payload, folder, extra=['Uninstall Zolvadeck.exe'])
    shortcut = prefix.folder('ProgramData', 'Microsoft', 'Windows', 'Start Menu', 'Programs', 'Zolvadeck.lnk')
    link = open(shortcut, 'rb').read() if check.expect(os.path.isfile(shortcut), 'no Start-menu shortcut') else b''
    program = prefix.windows_path(os.path.join(folder, 'Zolvadeck.exe'))
    check.expect(not link or program.encode('utf-16-le') in link or program.encode() in link,
                 'the Start-menu shortcut does not name %s' % program)
    uninstaller = expect_uninstall_entry(check, prefix, 'Zolvadeck', version, payload)
    check.stop_on_failures()
    check.log('installed in %s' % prefix.windows_path(folder))

    running = prefix.start([program], 'zolvadeck.log')
    try:
        window = x.wait_for_window(name='Zolvadeck', timeout=120)
    except xtest.XTestError as e:
        running.kill()
        raise Failures('the installed Zolvadeck.exe opened no window: %s (log: %s)'
                       % (e, os.path.join(prefix.work_dir, 'zolvadeck.log')))
    check.log('the installed program opened its window')

    expect_stopped_while_in_use(check, prefix, 'Zolvadeck', setup, uninstaller, [folder, shortcut],
                                'Zolvadeck runs')

    code = close_until_quit(x, window, running, 'Zolvadeck', 60)
    check.expect(code == 0, 'Zolvadeck did not quit within 60 s of its windows being closed' if code is None
                 else 'Zolvadeck ended with exit code %d when its window was closed' % code)
    check.stop_on_failures()
    check.log('while it ran, a silent install and uninstall stopped and changed nothing')

    # The user's files: whatever the program saved, a preset file and an exported sample.
    roaming = prefix.folder('APPDATA', 'Zolvadeck')
    write_file(os.path.join(roaming, 'UserPresets.xml'),
               b'<?xml version="1.0" encoding="UTF-8"?>\n<ZolvadeckPresets/>\n')
    user_files = {os.path.join(roaming, name): contents for name, contents in files_below(roaming).items()}
    user_files.update([write_file(prefix.folder('USERPROFILE', 'Documents', 'autosample_library', 'Kick',
                                                'Kick_v1_rr1.wav'), b'RIFF')])
    installed_files = [os.path.join(folder, name) for name in payload] + [prefix.unix_path(uninstaller), shortcut]
    uninstall(check, prefix, uninstaller)
    expect_uninstalled(check, prefix, 'Zolvadeck', installed_files)
    check.expect(not os.path.exists(prefix.folder('ProgramFiles', 'Tovaru')), 'the folder Tovaru is still there')
    expect_user_files_kept(check, user_files)
    check.stop_on_failures()
    check.log('uninstalled; the presets, settings and exported samples are kept')


def close_until_quit(x, window, process, name, timeout):
    """Closes the window as a user would, and any window of that name still open a few seconds
    later (a notice the program showed meanwhile); the exit code, or None (the program killed)
    when it has not quit within the timeout."""
    deadline = time.monotonic() + timeout
    while window is not None and time.monotonic() < deadline:
        try:
            x.close_window(window)
        except Exception:   # it went away meanwhile
            pass
        try:
            return process.wait(min(5, max(0.1, deadline - time.monotonic())))
        except subprocess.TimeoutExpired:
            window = x.find_window(name=name)
    try:
        return process.wait(max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        process.kill()
        return None


def timed(name, function, *args):
    start = time.monotonic()
    try:
        function(*args)
        return None
    except Exception as e:
        return '%s: %s' % (name, e)
    finally:
        print('installers: %s checked in %.0f s' % (name, time.monotonic() - start), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('work')
    parser.add_argument('--kestorpad', nargs=4, metavar=('SETUP', 'BUNDLE', 'KPADHOST', 'DEMO_DIR'))
    parser.add_argument('--zolvadeck', nargs=2, metavar=('SETUP', 'PROGRAM_FOLDER'))
    args = parser.parse_args()
    if not (args.kestorpad or args.zolvadeck):
        parser.error('name at least one installer')
    work = os.path.abspath(args.work)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        checks = []
        if args.kestorpad:
            checks.append(pool.submit(timed, 'Kestorpad', check_kestorpad, work, *args.kestorpad))
        if args.zolvadeck:
            checks.append(pool.submit(timed, 'Zolvadeck', check_zolvadeck, work, *args.zolvadeck))
        failures = [f.result() for f in checks if f.result()]
    for failure in failures:
        print('installers: FAILED %s' % failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
