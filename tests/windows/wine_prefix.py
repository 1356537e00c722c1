"""A fresh wine prefix of its own for one check: boots it, runs Windows programs in it, and
answers what a Windows program would see (its folders, its registry, a path's two spellings).
Its home folder is a scratch folder inside the prefix's work folder: a fresh prefix links the
user's Documents and Desktop to the home folder's, and nothing a check writes may land in the
real one. Wine's menu builder is off, so no shortcut becomes a desktop entry of the machine."""
import os
import shutil
import subprocess


class WinePrefix:
    def __init__(self, work_dir, display=':65123'):
        self.work_dir = work_dir
        self.path = os.path.join(work_dir, 'prefix')
        shutil.rmtree(work_dir, ignore_errors=True)
        os.makedirs(os.path.join(work_dir, 'home'))
        self.env = dict(os.environ)
        self.env.pop('LD_PRELOAD', None)
        self.env.update({
            'WINEPREFIX': self.path,
            'WINEDEBUG': '-all',
            'WINEDLLOVERRIDES': 'mscoree,mshtml=;winemenubuilder.exe=d',
            'HOME': os.path.join(work_dir, 'home'),
            'DISPLAY': display,
        })
        self.folders = {}
        self.session = None

    def boot(self):
        """Creates the prefix, opens a session in it and learns where Windows' folders are.
        The first program of a session starts wine's services (seconds), which stay while any
        program runs: a program kept open through the check makes every later start cheap, and
        gives the services an output of their own rather than the first captured program's."""
        subprocess.run(['wine', 'wineboot', '--init'], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        self.session = subprocess.Popen(['wine', 'cmd'], env=self.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        listing = self.run(['cmd', '/c', 'set'], check=True).stdout
        # Windows' variable names ignore letter case.
        self.folders = {name.upper(): value for name, value in
                        (line.strip().split('=', 1) for line in listing.splitlines() if '=' in line)}

    def end_session(self):
        """Ends the session: the next program starts a new one."""
        if self.session is not None:
            self.session.stdin.close()
            self.session.wait(60)
            self.session = None
        self.wait()

    def run(self, args, check=False, timeout=300):
        """Runs a program under wine and waits for it; its exit code is the program's."""
        result = subprocess.run(['wine'] + list(args), env=self.env, capture_output=True, text=True,
                                errors='replace', timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError('wine %s: exit code %d\n%s%s'
                                 % (' '.join(args), result.returncode, result.stdout, result.stderr))
        return result

    def start(self, args, log_name):
        """Starts a program under wine without waiting for it."""
        log = open(os.path.join(self.work_dir, log_name), 'wb')
        return subprocess.Popen(['wine'] + list(args), env=self.env, stdout=log, stderr=subprocess.STDOUT)

    def wait(self):
        """Waits until every program of the prefix and wine's server are gone: an uninstaller
        hands its work to a copy of itself and returns at once."""
        subprocess.run(['wineserver', '-w'], env=self.env, check=False, timeout=300)

    def kill(self):
        if self.session is not None:
            self.session.kill()
            self.session.wait()
            self.session = None
        subprocess.run(['wineserver', '-k'], env=self.env, check=False, timeout=60)

    # A fresh prefix maps drive C: to its drive_c folder and Z: to the root folder, so paths are
    # translated here rather than by a wine program each.
    def unix_path(self, windows_path):
        drive, rest = windows_path[0].lower(), windows_path[2:].replace('\\', '/')
        if windows_path[1:2] != ':' or drive not in 'cz':
            raise ValueError('%s is not on drive C: or Z:' % windows_path)
        return os.path.join(self.path, 'drive_c') + rest if drive == 'c' else rest or '/'

    def windows_path(self, unix_path):
        unix_path = os.path.abspath(unix_path)
        drive_c = os.path.join(self.path, 'drive_c')
        if unix_path == drive_c or unix_path.startswith(drive_c + '/'):
            return 'C:' + (unix_path[len(drive_c):] or '/').replace('/', '\\')
        return 'Z:' + unix_path.replace('/', '\\')

    def folder(self, name, *children):
        """A Windows folder of the prefix (named by its environment variable, as APPDATA) as a
        Unix path."""
        return os.path.join(self.unix_path(self.folders[name.upper()]), *children)

    def registry_values(self, key):
        """The values of a registry key as {name: text}, or None when the key does not exist.
        DWORDs come as reg.exe prints them (0x...)."""
        result = self.run(['reg', 'query', key])
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith('REG_'):
                values[parts[0]] = parts[2] if len(parts) == 3 else ''
        return values
