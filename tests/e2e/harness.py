"""Drives the real kometrix binary under Xvfb as a player would.

Each test gets its own X server and its own copy of the program folder (the
binary and its Sound folder) in a temporary folder whose path holds a blank,
so that the highscore file of one test never meets another's.

With KOMETRIX_E2E_WM=openbox every X server gets that window manager as
well, so the same tests run once on a bare X server and once under a real,
reparenting window manager. Keys are pressed for a person's time (0.1 s by
default) with the server's auto-repeat on.

Each game also gets a session bus of its own, as a desktop gives every
program, and a test leaves no process behind: main() fails a test after
which any process it started still runs.
"""

import ctypes
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import traceback


class E2EError(AssertionError):
    pass


def build_dir():
    d = os.environ.get("KOMETRIX_BUILD_DIR")
    if not d:
        raise E2EError("KOMETRIX_BUILD_DIR is not set")
    return d


# The General MIDI soundfonts the game looks for, in its order.
SOUNDFONTS = ("/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
              "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2")


def end_process(proc, timeout=5):
    """Asks a process the harness started to end, and kills it when it does
    not within the timeout; waits for it either way."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(timeout)


def run(cmd, env=None, check=True, timeout=20):
    return subprocess.run(cmd, env=env, check=check, timeout=timeout,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def visible_window(env, name_regex):
    """The id of a visible window whose name matches, or None."""
    r = run(["xdotool", "search", "--onlyvisible", "--name", name_regex], env=env, check=False)
    ids = r.stdout.split()
    return ids[0] if ids else None


def windows_named(env, name_regex):
    """(id, (x, y, width, height)) of each visible window whose name
    matches; the place None for one gone between the search and the look
    (windows come and go while a program switches between them)."""
    r = run(["xdotool", "search", "--onlyvisible", "--name", name_regex], env=env, check=False)
    found = []
    for window in r.stdout.split():
        info = run(["xwininfo", "-id", window], env=env, check=False)
        found.append((window, parse_geometry(info.stdout) if info.returncode == 0 else None))
    return found


def visible_window_sized(env, name_regex, size):
    """The id of a visible window whose name matches and whose size is
    size (width, height), or None."""
    return next((window for window, place in windows_named(env, name_regex)
                 if place is not None and place[2:] == tuple(size)), None)


def window_geometry(env, window):
    """(x, y, width, height) of a window on the root, from xwininfo."""
    return parse_geometry(run(["xwininfo", "-id", str(window)], env=env).stdout)


def parse_geometry(out):
    """(x, y, width, height) from xwininfo's words."""
    vals = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                vals[key] = int(line.split(":")[1])
    return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"],
            vals["Width"], vals["Height"])


def window_manager():
    """The window manager the tests run under (KOMETRIX_E2E_WM), or None."""
    wm = os.environ.get("KOMETRIX_E2E_WM", "").strip()
    return wm or None


# How each window manager is started on an X server of the tests.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    "kwin": ["dbus-run-session", "--", "kwin_x11", "--replace"],
}


class XImages:
    """A minimal X client of a local server: connection setup and GetImage
    on the root window, nothing else. ImageMagick's import fetches the whole
    root for every picture, however small the part asked for: some 0.4 s on
    a 1920 x 1080 screen and over a second on a 3840 x 2160 one; this asks
    the server for the rectangle alone."""

    def __init__(self, display_number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % display_number)
        # Little-endian, protocol 11.0, no authorisation (Xvfb started
        # without -auth takes local clients).
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise E2EError("the X server refused the connection")
        extra = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        self.id_base, = struct.unpack_from("<I", extra, 4)
        vendor_len, = struct.unpack_from("<H", extra, 16)
        n_screens, n_formats = extra[20], extra[21]
        off = 32 + (vendor_len + 3) // 4 * 4
        self.bpp = {}
        for k in range(n_formats):
            depth, bpp = extra[off + 8 * k], extra[off + 8 * k + 1]
            self.bpp[depth] = bpp
        off += 8 * n_formats
        if n_screens < 1:
            raise E2EError("the X server has no screen")
        self.root, = struct.unpack_from("<I", extra, off)
        self.width, self.height = struct.unpack_from("<HH", extra, off + 20)

    def _read(self, n):
        buf = bytearray()
        while len(buf) < n:
            chunk = self.sock.recv(n - len(buf))
            if not chunk:
                raise E2EError("the X server closed the connection")
            buf += chunk
        return bytes(buf)

    def reply(self):
        """The next reply: its 32-byte head and the data after it. Events
        come in between although this client asks for none: MappingNotify
        goes to every client (xdotool remaps a keycode for a key the map
        lacks); they are skipped."""
        while True:
            head = self._read(32)
            if head[0] == 0:
                raise E2EError("X error %d" % head[1])
            length, = struct.unpack_from("<I", head, 4)
            if head[0] == 1:
                return head, self._read(length * 4)
            if head[0] & 0x7F == 35:  # a GenericEvent carries more
                self._read(length * 4)

    def get_image(self, x, y, w, h):
        """The rectangle's pixels as 32-bit words B, G, R, pad (ZPixmap)."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, w, h, 0xFFFFFFFF))
        head, data = self.reply()
        depth = head[1]
        if self.bpp.get(depth) != 32:
            raise E2EError("unexpected pixel format: depth %d, %s bits per pixel" % (depth, self.bpp.get(depth)))
        return data

    def probe_window(self):
        """Creates a small top-level window of this client (its first id, so
        once per connection), not mapped yet; returns its id."""
        window = self.id_base
        # CreateWindow: 1 x 1 at (0, 0), no border, InputOutput, the
        # parent's depth and visual, no attributes.
        self.sock.sendall(struct.pack("<BBHIIhhHHHHII", 1, 0, 8, window, self.root, 0, 0, 1, 1, 0, 1, 0, 0))
        return window

    def map_window(self, window):
        self.sock.sendall(struct.pack("<BxHI", 8, 2, window))

    def parent(self, window):
        """The window's parent (QueryTree)."""
        self.sock.sendall(struct.pack("<BxHI", 15, 2, window))
        head, _ = self.reply()
        return struct.unpack_from("<I", head, 12)[0]

    def rgb(self, x, y, w, h):
        """The rectangle as an Image (RGB)."""
        data = self.get_image(x, y, w, h)
        out = bytearray(w * h * 3)
        out[0::3], out[1::3], out[2::3] = data[2::4], data[1::4], data[0::4]
        return Image(w, h, bytes(out))

    def close(self):
        self.sock.close()


class Xvfb:
    """A private X server on the first free display (its number is
    reported by Xvfb itself), with keyboard auto-repeat on and, when
    KOMETRIX_E2E_WM names one, a window manager. screen is "WxH"; dpi, when
    given, is the resolution the server reports for its screen; resources,
    when given, are merged into its resource database with xrdb, as a
    desktop does at login (for instance "Xft.dpi: 192").

    host, when given, is another server of the tests: this one then is an
    Xephyr in a window of it, whose screen takes the size of that window
    (-resizeable): a monitor that changes size while programs run on it
    (Xvfb's own screen keeps its size, whatever RandR is asked)."""

    def __init__(self, extra_args=(), screen="1280x1024", dpi=None, resources=None, wm=None, host=None):
        self.wm_proc = None
        self.wm_runtime = None
        r, w = os.pipe()
        dpi_args = ["-dpi", str(dpi)] if dpi else []
        # A bare X server resets when its last client leaves: it clears the
        # resources and refuses a client that comes during the reset (a game
        # started right after another ended). A desktop's server never does
        # (other clients stay), nor do these.
        reset_args = ["-noreset"]
        if host:
            server = ["Xephyr", "-displayfd", str(w), "-resizeable", "-screen", screen]
        else:
            server = ["Xvfb", "-displayfd", str(w), "-screen", "0", screen + "x24"]
        self.proc = subprocess.Popen(
            [*server, "-nolisten", "tcp", *dpi_args, *reset_args, *extra_args],
            env=dict(os.environ, DISPLAY=host.display) if host else None,
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        data = b""
        deadline = time.time() + 15
        while not data.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            data += chunk
        os.close(r)
        if not data.strip():
            self.stop()
            raise E2EError("%s did not start" % server[0])
        self.number = int(data.decode().strip())
        self.display = ":%d" % self.number
        env = dict(os.environ, DISPLAY=self.display)
        if resources:
            r = subprocess.run(["xrdb", "-merge"], input=resources, env=env, text=True,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
            if r.returncode != 0:
                self.stop()
                raise E2EError("xrdb failed: %s" % r.stderr)
        # A held key repeats, as on a player's desktop.
        run(["xset", "r", "on"], env=env)
        wm = wm if wm is not None else window_manager()
        if wm:
            # Now and then openbox gives up at once, silently, with status 1
            # (about one start in twenty-five here): start it again then.
            for attempt in range(3):
                try:
                    self.start_wm(wm, env)
                    break
                except E2EError:
                    if attempt == 2 or self.proc.poll() is not None:
                        self.stop()
                        raise

    def start_wm(self, wm, env):
        """Starts the window manager and waits until it manages the screen
        (it names its check window on the root)."""
        cmd = WINDOW_MANAGERS.get(wm, [wm])
        wm_env = dict(env)
        if cmd[0] == "dbus-run-session":
            # The desktops' managers want a session bus and a runtime
            # folder of their own (mode 0700).
            self.wm_runtime = tempfile.mkdtemp(prefix="kometrix-wm-")
            os.chmod(self.wm_runtime, 0o700)
            wm_env["XDG_RUNTIME_DIR"] = self.wm_runtime
        self.wm_log = tempfile.TemporaryFile()
        self.wm_proc = subprocess.Popen(cmd, env=wm_env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.wm_log,
                                        start_new_session=True)
        OWN_SESSIONS.add(self.wm_proc.pid)
        deadline = time.time() + 30
        while time.time() < deadline:
            if self.wm_proc.poll() is not None:
                self.wm_log.seek(0)
                err = self.wm_log.read().decode(errors="replace").strip()
                raise E2EError("the window manager %s exited with %s: %s" % (wm, self.wm_proc.returncode, err))
            r = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, check=False)
            if "window id" in r.stdout and self.manages_windows(deadline):
                return
            time.sleep(0.05)
        os.killpg(self.wm_proc.pid, signal.SIGKILL)
        self.wm_proc.wait(5)
        raise E2EError("the window manager %s did not start" % wm)

    def manages_windows(self, deadline):
        """Whether the manager takes a window into a frame of its own before
        the deadline: one of ours, mapped, then destroyed. Its check window
        comes in the middle of its start-up, and a window asked for before
        the start-up is over waits: openbox leaves it unshown until the next
        event that comes to it (here the next request to show the same
        window); stopped then (as test_window_manager_gone stops it), it
        leaves the game's windows unshown after it goes on. Every manager
        here frames a window with decorations."""
        images = XImages(self.number)
        try:
            window = images.probe_window()
            while time.time() < deadline:
                images.map_window(window)
                time.sleep(0.05)
                if images.parent(window) != images.root:
                    return True
                if self.wm_proc.poll() is not None:
                    return False
            return False
        finally:
            images.close()  # the server destroys the window with the connection

    def stop(self):
        if self.wm_proc and self.wm_proc.poll() is None:
            # The manager and what it started (the session bus): its group.
            try:
                os.killpg(self.wm_proc.pid, signal.SIGTERM)
                self.wm_proc.wait(5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.wm_proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        if getattr(self, "wm_runtime", None):
            shutil.rmtree(self.wm_runtime, ignore_errors=True)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class SessionBus:
    """A D-Bus session bus of its own (dbus-daemon with the session's
    configuration), in a private folder, ended by stop(). Without a bus in
    DBUS_SESSION_BUS_ADDRESS, libdbus starts one by itself the first time a
    program on an X display asks for it (SDL does): dbus-launch writes under
    $HOME (the tests' program folder), detaches into a session of its own
    and outlives the program with its daemon."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="kometrix-bus-")
        os.chmod(self.folder, 0o700)
        env = dict(os.environ, HOME=self.folder)  # what an activated service writes stays in here
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        self.log = open(os.path.join(self.folder, "dbus-daemon.log"), "w")
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.folder, "bus")],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log)
        # It prints its address once it listens.
        line = b""
        deadline = time.time() + 20
        while not line.endswith(b"\n") and time.time() < deadline:
            if not select.select([self.proc.stdout], [], [], 0.1)[0]:
                if self.proc.poll() is not None:
                    break
                continue
            chunk = os.read(self.proc.stdout.fileno(), 256)
            if not chunk:
                break
            line += chunk
        self.address = line.decode().strip()
        if not self.address:
            self.stop()
            with open(os.path.join(self.folder, "dbus-daemon.log")) as f:
                raise E2EError("dbus-daemon did not start: %s" % f.read()[-1000:])

    def stop(self):
        end_process(self.proc)
        self.proc.stdout.close()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Game:
    """One program folder, one X server, one session bus, one running
    kometrix."""

    def __init__(self, highscore=None, sound=True, audio_driver="disk", extra_env=None,
                 binary=None, screen="1280x1024", dpi=None, resources=None, display_env=None, wm=None,
                 resizable=False, input_env=None, window_shots=False, server_args=()):
        """display_env, when given, is the display to play on (a
        compositor's DISPLAY or WAYLAND_DISPLAY, made elsewhere) instead of
        an Xvfb of the game's own. wm names the window manager where it is
        not KOMETRIX_E2E_WM's. resizable: the screen can change its size
        while the game runs (resize_screen): an Xephyr in an Xvfb of the
        same size. input_env, when given, is the X display a person's keys,
        clicks and eyes are on (the X server a compositor shows its output
        in), where it is not the game's. window_shots: the screen is read
        from each window's own contents, composed in their stacking order
        (an Xwayland root shows nothing). server_args are more arguments
        for the game's own X server (for instance one of its extensions
        turned off)."""
        self.xvfb_args = (screen, dpi, resources, tuple(server_args))
        self.host = Xvfb(screen=screen, wm="") if resizable and not display_env else None
        self.xvfb = None if display_env else Xvfb(screen=screen, dpi=dpi, resources=resources, wm=wm,
                                                  host=self.host, extra_args=server_args)
        self.wm = None if display_env else (wm if wm is not None else window_manager())
        self.folder = tempfile.mkdtemp(prefix="kometrix e2e ")
        src = build_dir()
        self.binary = binary or os.path.join(self.folder, "kometrix")
        if binary is None:
            shutil.copy2(os.path.join(src, "kometrix"), self.binary)
            if sound:
                shutil.copytree(os.path.join(src, "Sound"), os.path.join(self.folder, "Sound"))
        if highscore is not None:
            with open(self.highscore_path(), "wb") as f:
                f.write(highscore)
        self.env = dict(display_env or os.environ)
        if self.xvfb:
            self.env["DISPLAY"] = self.xvfb.display
        self.env["SDL_AUDIODRIVER"] = audio_driver
        self.env["SDL_DISKAUDIOFILE"] = os.path.join(self.folder, "audio.raw")
        self.env["HOME"] = self.folder  # the player's own data folder stays in here
        self.env.pop("XDG_DATA_HOME", None)
        # The scale and the window class come from the desktop, not from the
        # shell the tests happen to run in.
        self.env.pop("KOMETRIX_SCALE", None)
        self.env.pop("SDL_VIDEO_X11_WMCLASS", None)
        if extra_env:
            self.env.update(extra_env)
        self.input_env = input_env
        self.window_shots = window_shots
        self.proc = None
        self.images = None  # (the X server, an XImages client of it) for screenshots
        self.bus = None
        try:
            self.bus = SessionBus()
        except E2EError:
            self.close()
            raise
        # The session's bus is the game's own, never the one of the shell the
        # tests run in (unless a test names one).
        if "DBUS_SESSION_BUS_ADDRESS" not in (extra_env or {}):
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address

    # --- life cycle -------------------------------------------------------
    def start(self, args=(), wait_window=True):
        """Starts the game (with these command-line arguments) and, unless
        told otherwise, waits for its game window on the X display."""
        if not wait_window:
            self.stderr_path = os.path.join(self.folder, "stderr.txt")
            self.stderr_file = open(self.stderr_path, "w")
            self.proc = subprocess.Popen([self.binary, *args], env=self.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=self.stderr_file)
            return self
        for attempt in range(2):
            self.stderr_path = os.path.join(self.folder, "stderr.txt")
            self.stderr_file = open(self.stderr_path, "w")
            self.proc = subprocess.Popen([self.binary, *args], env=self.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=self.stderr_file)
            try:
                self.game_window = self.wait_window("^Kometrix$")
                break
            except E2EError:
                # Now and then, on a busy machine, a fresh Xvfb on a display
                # number that was just given up refuses the first client
                # (the game then says "cannot open the display" and ends,
                # as it should). That is the test's X server, not the game:
                # start on a new server once.
                if (attempt == 1 or self.proc.poll() is None or not self.xvfb
                        or "cannot open the display" not in self.stderr()):
                    raise
                print("harness: the X server refused the game; starting on a new one")
                self.stderr_file.close()
                self.xvfb.stop()
                self.xvfb = Xvfb(screen=self.xvfb_args[0], dpi=self.xvfb_args[1], resources=self.xvfb_args[2],
                                 wm=self.wm or "", host=self.host, extra_args=self.xvfb_args[3])
                self.env["DISPLAY"] = self.xvfb.display
        self.check_managed()
        return self

    def check_managed(self):
        """Under a window manager, the game window is really managed: the
        manager has put it into a frame of its own, or (mutter leaves an
        undecorated window unframed) lists it among its clients."""
        if not self.xvfb or not self.xvfb.wm_proc:
            return
        deadline = time.time() + 5
        while True:
            out = self.x("xwininfo", "-children", "-id", str(self.game_window)).stdout
            if "Parent window id:" in out and "(the root window)" not in out.split("Parent window id:")[1].splitlines()[0]:
                return
            clients = self.x("xprop", "-root", "_NET_CLIENT_LIST", check=False).stdout
            if "#" in clients and int(self.game_window) in [
                    int(v.strip(), 16) for v in clients.split("#", 1)[1].split(",")]:
                return
            if time.time() > deadline:
                raise E2EError("the window manager did not take the game window into a frame")
            time.sleep(0.05)

    def stderr(self):
        self.stderr_file.flush()
        # What a library passes on from the system may be in another
        # encoding (Windows' ANSI code page under wine).
        with open(self.stderr_path, errors="backslashreplace") as f:
            return f.read()

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)
        # While its X server still runs: a daemon the game started (libdbus's
        # own bus) ends with the server it watches.
        DAEMONS_SEEN.update(daemons())
        if self.images:
            self.images[1].close()
            self.images = None
        if self.xvfb:
            self.xvfb.stop()
        if self.host:
            self.host.stop()
        if self.bus:
            self.bus.stop()
            self.bus = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def resize_screen(self, w, h, timeout=10):
        """Gives the game's screen (resizable=True) a new size, as a monitor
        that changes its mode does, and waits until the server has it."""
        host_env = dict(self.env, DISPLAY=self.host.display)
        window = run(["xdotool", "search", "--name", "^Xephyr"], env=host_env).stdout.split()[0]
        run(["xdotool", "windowsize", window, str(w), str(h)], env=host_env)
        if self.images:  # it knows the old size
            self.images[1].close()
            self.images = None
        deadline = time.time() + timeout
        while True:
            images = XImages(self.xvfb.number)
            size = (images.width, images.height)
            images.close()
            if size == (w, h):
                return
            if time.time() > deadline:
                raise E2EError("the screen stayed %d x %d" % size)
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def highscore_path(self):
        return os.path.join(self.folder, "Highscore")

    # --- X helpers ----------------------------------------------------------
    def x(self, *cmd, check=True):
        return run(list(cmd), env=self.env, check=check)

    def xi(self, *cmd, check=True):
        """A command on the display the person's keys and mouse are on."""
        return run(list(cmd), env=self.input_env or self.env, check=check)

    def wait_window(self, name_regex, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc and self.proc.poll() is not None:
                raise E2EError("kometrix exited with %s: %s" % (self.proc.returncode, self.stderr()))
            window = visible_window(self.env, name_regex)
            if window:
                return window
            time.sleep(0.05)
        raise E2EError("no visible window named %s" % name_regex)

    def window_gone(self, name_regex):
        return visible_window(self.env, name_regex) is None

    def geometry(self, window):
        """(x, y, width, height) of a window on the root, from xwininfo."""
        return window_geometry(self.env, window)

    def find_by_title(self, title):
        """A visible window with this exact title (a message box), or None.
        SDL's message box names itself in a WM_NAME of type "UTF-8", which
        xdotool's --name cannot read; its window name it reads all the same."""
        window = visible_window(self.env, "^%s$" % title)
        if window:
            return window
        r = self.x("xdotool", "search", "--onlyvisible", "--classname", "", check=False)
        for candidate in r.stdout.split():
            name = self.x("xdotool", "getwindowname", candidate, check=False).stdout.rstrip("\n")
            if name == title:
                return candidate
        return None

    def key(self, name, hold=0.1):
        """A person's key press: down, held for `hold` seconds, up."""
        self.xi("xdotool", "keydown", name)
        time.sleep(hold)
        self.xi("xdotool", "keyup", name)

    def keydown(self, name):
        self.xi("xdotool", "keydown", name)

    def keyup(self, name):
        self.xi("xdotool", "keyup", name)

    def click(self, x, y):
        self.xi("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.05)
        self.xi("xdotool", "click", "1")

    def pointer(self):
        """Where the game's X server has the pointer (under a compositor
        that shows its output in a window on another X server, the person's
        mouse is on that one, and the compositor hands its moves on)."""
        out = self.x("xdotool", "getmouselocation", "--shell").stdout
        vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(vals["X"]), int(vals["Y"])

    def screenshot(self, x=0, y=0, w=1280, h=1024):
        """The screen's pixels as an Image (RGB)."""
        if self.window_shots:
            return self.composed_screen().crop(x, y, w, h)
        if self.xvfb:
            if self.images is None or self.images[0] is not self.xvfb:
                if self.images:
                    self.images[1].close()
                self.images = (self.xvfb, XImages(self.xvfb.number))
            if 0 <= x and 0 <= y and x + w <= self.images[1].width and y + h <= self.images[1].height:
                return self.images[1].rgb(x, y, w, h)
        r = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                            "-depth", "8", "ppm:-"], env=self.input_env or self.env, check=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        return Image.from_ppm(r.stdout)

    def window_picture(self, window):
        """A window's own contents as an Image (RGB)."""
        r = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                           check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        return Image.from_ppm(r.stdout)

    def composed_screen(self, size=(1280, 1024)):
        """The screen as the managed windows make it up: each window's own
        contents at its place, bottom to top (_NET_CLIENT_LIST_STACKING),
        on black."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False).stdout
        ids = [int(t.rstrip(","), 16) for t in out.split() if t.startswith("0x")]
        width, height = size
        data = bytearray(width * height * 3)
        for window in ids:
            try:
                wx, wy, ww, wh = self.geometry(window)
                pic = self.window_picture(window)
            except (subprocess.CalledProcessError, KeyError, E2EError):
                continue  # gone meanwhile, or not viewable
            for row in range(min(pic.height, wh)):
                y = wy + row
                if y < 0 or y >= height:
                    continue
                x0, x1 = max(0, wx), min(width, wx + min(pic.width, ww))
                if x0 >= x1:
                    continue
                src = (row * pic.width + (x0 - wx)) * 3
                data[(y * width + x0) * 3:(y * width + x1) * 3] = pic.data[src:src + (x1 - x0) * 3]
        return Image(width, height, bytes(data))

    def save_screenshot(self, path):
        if self.window_shots:
            self.composed_screen().save(path)
            return
        run(["import", "-window", "root", path], env=self.input_env or self.env)

    # --- more helpers for the end-to-end tests ---------------------------------
    def start_wrapped(self, wrapper):
        """As start(), with the binary run through a launcher, for instance
        ["setpriv", "--reuid=65534", ...]; the launcher must exec the binary
        so that proc is the game itself."""
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self.stderr_file = open(self.stderr_path, "w")
        self.proc = subprocess.Popen(list(wrapper) + [self.binary], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)
        self.game_window = self.wait_window("^Kometrix$")
        self.check_managed()
        return self

    def wait_gone(self, name_regex, timeout=10):
        """Waits until no visible window carries this name."""
        deadline = time.time() + timeout
        while not self.window_gone(name_regex):
            if self.proc and self.proc.poll() is not None:
                raise E2EError("kometrix exited with %s: %s" % (self.proc.returncode, self.stderr()))
            if time.time() > deadline:
                raise E2EError("the window %s did not go away" % name_regex)
            time.sleep(0.05)

    def wait_box(self, title, timeout=10):
        """The id of the window titled exactly so (a message box), once it is there."""
        deadline = time.time() + timeout
        while True:
            box = self.find_by_title(title)
            if box is not None:
                return box
            if self.proc and self.proc.poll() is not None:
                raise E2EError("kometrix exited with %s before the box %r: %s"
                               % (self.proc.returncode, title, self.stderr()))
            if time.time() > deadline:
                raise E2EError("no box titled %r" % title)
            time.sleep(0.05)

    def answer_box(self, box, key, hold=0.1):
        """Return answers a message box with its default button (OK), Escape
        with Cancel. The box gets the keyboard first, as a player's click
        into it would give it."""
        self.x("xdotool", "windowfocus", box)
        self.key(key, hold)

    def close_window(self, window):
        """What a window manager sends a window whose close button the
        person clicked: WM_DELETE_WINDOW, from the WM_PROTOCOLS the window
        takes part in (the same on a bare X server)."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class XEvent(ctypes.Union):
            _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise E2EError("cannot open the display %s" % self.env["DISPLAY"])
        try:
            event = XEvent()
            event.client.type = 33  # ClientMessage
            event.client.window = int(window)
            event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.client.l[1] = 0  # CurrentTime
            if not x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event)):
                raise E2EError("cannot send WM_DELETE_WINDOW to %s" % window)
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    def leave_from_title(self, timeout=10):
        """Escape on the title screen, "Abbrechen" on the farewell box: the
        program must end with status 0."""
        self.key("Escape")
        self.answer_box(self.wait_box("Bye", timeout), "Escape")
        if self.wait_exit(timeout) != 0:
            raise E2EError("exit status %d: %s" % (self.proc.returncode, self.stderr()))

    def click_control(self, window, box):
        """Clicks the centre of a control; box is (left, top, width, height)
        inside the window, as the layout tables give it."""
        wx, wy, _, _ = self.geometry(window)
        self.click(wx + box[0] + box[2] // 2, wy + box[1] + box[3] // 2)

    def wait_screen(self, x, y, w, h, predicate, what, timeout=5):
        """Takes screenshots of the rectangle until predicate(image) holds;
        returns that image."""
        deadline = time.time() + timeout
        while True:
            img = self.screenshot(x, y, w, h)
            if predicate(img):
                return img
            if self.proc and self.proc.poll() is not None:
                raise E2EError("kometrix exited with %s: %s" % (self.proc.returncode, self.stderr()))
            if time.time() > deadline:
                raise E2EError(what)
            time.sleep(0.05)

    def game_over_shown(self):
        """Whether "Das wars Commander" stands at (200, 150) of the playfield."""
        if getattr(self, "game_geometry", None) is None:
            self.game_geometry = self.geometry(self.game_window)  # the game never moves it
        gx, gy, _, _ = self.game_geometry
        return text_pixels(self.screenshot(gx + 17 + 200, gy + 17 + 150, 280, 40)) >= 40

    def wait_focus(self, window, timeout=5):
        """Waits until the window has the keyboard focus."""
        deadline = time.time() + timeout
        while True:
            r = self.x("xdotool", "getwindowfocus", check=False)
            if r.stdout.strip() == str(window):
                return
            if time.time() > deadline:
                raise E2EError("window %s did not get the keyboard focus" % window)
            time.sleep(0.02)

    def end_game(self, page="^Hauptmenue$", hold=0.1, timeout=10, stay=0.3):
        """Ends the running game with Escape held for `hold` seconds, checks
        that the game-over screen stays (for `stay` seconds) without the
        title's menu, and takes it to the title with Return, which then
        shows the menu window named by page."""
        # A key sent before the game window has the keyboard goes nowhere
        # (the menu that had it has just been hidden).
        self.wait_focus(self.game_window)
        self.key("Escape", hold)
        self.wait_game_over(page, timeout, stay)
        self.key("Return", hold)
        self.wait_window(page, timeout)

    def wait_game_over(self, page="^Hauptmenue$", timeout=10, stay=0.3):
        """Waits for the game-over texts, then checks that the screen stays
        for `stay` seconds: no menu, no farewell box, the program running."""
        deadline = time.time() + timeout
        while not self.game_over_shown():
            if self.proc.poll() is not None:
                raise E2EError("kometrix exited with %s: %s" % (self.proc.returncode, self.stderr()))
            if not self.window_gone(page):
                raise E2EError("the title came back without the game-over screen staying")
            if time.time() > deadline:
                raise E2EError("no game-over screen after Escape in the game")
            time.sleep(0.03)
        if stay <= 0:
            return
        time.sleep(stay)
        if self.proc.poll() is not None:
            raise E2EError("kometrix exited on the game-over screen: %s" % self.stderr())
        if not self.window_gone(page) or self.find_by_title("Bye") is not None:
            raise E2EError("the game-over screen did not stay")
        if not self.game_over_shown():
            raise E2EError("the game-over texts went away by themselves")

    def rss_kib(self):
        """The resident memory of the running program (VmRSS), in KiB."""
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise E2EError("no VmRSS for %d" % self.proc.pid)


class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(raw):
        # P6\n<w> <h>\n<max>\n<bytes>
        parts = []
        i = 0
        while len(parts) < 4:
            while raw[i:i + 1].isspace():
                i += 1
            j = i
            while not raw[j:j + 1].isspace():
                j += 1
            parts.append(raw[i:j])
            i = j
        i += 1
        if parts[0] != b"P6" or parts[3] != b"255":
            raise E2EError("not an 8-bit PPM picture")
        w, h = int(parts[1]), int(parts[2])
        return Image(w, h, raw[i:i + w * h * 3])

    @staticmethod
    def from_file(path):
        r = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, stdout=subprocess.PIPE)
        return Image.from_ppm(r.stdout)

    def at(self, x, y):
        k = (y * self.width + x) * 3
        return tuple(self.data[k:k + 3])

    def save(self, path):
        """Writes the picture; a name ending in .png is converted."""
        ppm = b"P6\n%d %d\n255\n" % (self.width, self.height) + bytes(self.data)
        if path.endswith(".png"):
            subprocess.run(["convert", "ppm:-", path], input=ppm, check=True, timeout=20)
        else:
            with open(path, "wb") as f:
                f.write(ppm)

    def crop(self, x, y, w, h):
        rows = []
        for yy in range(y, y + h):
            k = (yy * self.width + x) * 3
            rows.append(self.data[k:k + w * 3])
        return Image(w, h, b"".join(rows))

    def count(self, predicate):
        n = 0
        d = self.data
        for k in range(0, len(d), 3):
            if predicate(d[k], d[k + 1], d[k + 2]):
                n += 1
        return n

    def find_sprite(self, sprite, mask):
        """Every (x, y) where the sprite stands drawn with its mask: the
        pixels under the mask's black are exactly the sprite's."""
        opaque = [(x, y, sprite.at(x, y)) for y in range(mask.height) for x in range(mask.width)
                  if mask.at(x, y) == (0, 0, 0)]
        if not opaque:
            return []
        # Test the most distinctive pixels first so mismatches end early.
        opaque.sort(key=lambda p: -sum(p[2]))
        fx, fy, fc = opaque[0]
        first = bytes(fc)
        found = []
        d = self.data
        W = self.width
        start = 0
        while True:
            k = d.find(first, start)
            if k < 0:
                break
            start = k + 1
            if k % 3:
                continue
            px, py = (k // 3) % W, (k // 3) // W
            ox, oy = px - fx, py - fy
            if ox < 0 or oy < 0 or ox + mask.width > W or oy + mask.height > self.height:
                continue
            if all(self.at(ox + x, oy + y) == c for x, y, c in opaque):
                found.append((ox, oy))
        return found


TEXT = (143, 128, 223)  # the colour of texts printed into the playfield


def text_pixels(img):
    """How many pixels have the colour of the playfield's texts."""
    return img.count(lambda r, g, b: abs(r - TEXT[0]) < 12 and abs(g - TEXT[1]) < 12 and abs(b - TEXT[2]) < 12)


def white_pixels(img):
    """How many pixels are white or nearly so: the ink of the status labels."""
    return img.count(lambda r, g, b: r > 160 and g > 160 and b > 160)


def file_state(path):
    """What must stay the same for a file that is not rewritten: its bytes,
    its inode (a rewrite renames a new file over it) and its time stamp."""
    st = os.stat(path)
    with open(path, "rb") as f:
        return f.read(), st.st_ino, st.st_mtime_ns


def export_art(folder):
    """Writes every picture of the game as PNG (the developer tool)."""
    tool = os.path.join(build_dir(), "export_art")
    run([tool, folder], timeout=60)


PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Makes this process the subreaper of everything it starts: a process
    that detaches (forks twice, a session of its own, as dbus-launch does)
    then becomes this one's child when its parent ends, instead of init's,
    and stays in sight."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise E2EError("cannot adopt the test's orphans: %s" % os.strerror(ctypes.get_errno()))


def reap():
    """Collects every child that has ended (an adopted orphan included)."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def descendants():
    """The living processes below this one, as {pid: (session id, command
    line)}."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        # pid (comm) state ppid pgrp session ...: comm may hold blanks and
        # parentheses.
        fields = stat[stat.rindex(")") + 2:].split()
        children.setdefault(int(fields[1]), []).append((int(entry), fields[0], int(fields[3])))
    found = {}
    todo = [os.getpid()]
    while todo:
        for pid, state, session in children.get(todo.pop(), []):
            todo.append(pid)
            if state == "Z":
                continue
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
            found[pid] = (session, cmd)
    return found


# The sessions the harness starts programs in (a window manager, a
# compositor), each ended with its whole group.
OWN_SESSIONS = set()
# The daemons seen when a game was closed, {pid: command line}.
DAEMONS_SEEN = {}


def daemons():
    """The daemons below this process, {pid: command line}: processes in a
    session of their own that the harness did not make. Nothing the tests
    start detaches so, and a daemon is meant to outlive its parent: one
    there is one left behind (dbus-launch's bus), even where it ends later
    with the X server it watches."""
    ours = {os.getsid(0)} | OWN_SESSIONS
    return {pid: cmd for pid, (session, cmd) in descendants().items() if session not in ours}


def leftover_processes(timeout=10):
    """What the test started and left running, {pid: command line}; each is
    killed. A daemon is left behind at once, and so is one seen when a game
    was closed (see daemons()). Every other process gets until the deadline
    to end: the harness ends and waits for what it starts, but a process
    ended with its group (a window manager's session bus) or by a server it
    watches may take a moment."""
    reap()
    left = dict(DAEMONS_SEEN)
    left.update(daemons())
    deadline = time.time() + timeout
    while True:
        reap()
        running = descendants()
        if all(pid in left for pid in running) or time.time() > deadline:
            break
        time.sleep(0.05)
    left.update((pid, cmd) for pid, (_, cmd) in running.items())
    for pid in running:  # a daemon seen earlier may have ended, its number gone to another
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    time.sleep(0.1)
    reap()
    return left


def main(test):
    """Runs one test function and reports like a test runner. A test that
    leaves a process running after it (its own or one the game or a tool
    started) fails, naming the processes."""
    adopt_orphans()
    failure = None
    try:
        test()
    except Exception as e:  # noqa: BLE001 - every failure must be reported
        traceback.print_exc()
        failure = str(e)
    finally:
        # Also after a skip (SystemExit): a skipped test leaves nothing either.
        left = leftover_processes()
        if left:
            print("FAILED: processes left behind by the test: %s"
                  % "; ".join("%d %s" % (pid, cmd) for pid, cmd in sorted(left.items())))
            if failure:
                print("FAILED: %s" % failure)
            raise SystemExit(1)
    if failure:
        print("FAILED: %s" % failure)
        raise SystemExit(1)
    print("PASSED")


class Compositor:
    """A compositor in a runtime folder of its own (XDG_RUNTIME_DIR, mode
    0700), with its log in there."""

    def open_runtime(self, prefix, log_name):
        self.runtime = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.runtime, 0o700)
        self.log_path = os.path.join(self.runtime, log_name)

    def log_text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def close_runtime(self):
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Weston(Compositor):
    """A weston compositor in its own runtime folder (XDG_RUNTIME_DIR, mode
    0700) with a socket of its own. backend "headless" draws into memory and
    has no seat (no keyboard, no pointer); with xwayland its X display, which
    weston names in its log, takes X clients. backend "x11" is a window on an
    X server (an Xvfb): that window's keyboard and pointer are weston's seat,
    so xdotool on that server plays a native Wayland client. solid: a black
    desktop without a panel, so that every other pixel is a client's."""

    def __init__(self, backend="headless", xwayland=False, x_display=None, size=(1280, 1024)):
        self.open_runtime("kometrix-weston-", "weston.log")
        self.socket = "kometrix-wayland"
        self.x_display = None
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff000000\npanel-position=none\n"
                    "locking=false\n")
        cmd = ["weston", "--backend=%s-backend.so" % backend, "--use-pixman", "--socket=" + self.socket,
               "--config=" + config, "--width=%d" % size[0], "--height=%d" % size[1]]
        if xwayland:
            cmd.append("--xwayland")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("WAYLAND_DISPLAY", None)
        if x_display:
            env["DISPLAY"] = x_display
        else:
            env.pop("DISPLAY", None)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while True:
            text = self.log_text()
            ready = os.path.exists(os.path.join(self.runtime, self.socket)) and "launching '" in text
            if xwayland and ready:
                for line in text.splitlines():
                    if "xserver listening on display" in line:
                        self.x_display = line.split("display")[-1].strip()
                ready = self.x_display is not None
            if ready:
                if backend == "x11":
                    self.align_pointer(x_display, size)
                return
            if self.proc.poll() is not None:
                self.stop()
                raise E2EError("weston exited with %s: %s" % (self.proc.returncode, text[-2000:]))
            if time.time() > deadline:
                self.stop()
                raise E2EError("weston did not start: %s" % text[-2000:])
            time.sleep(0.05)

    @staticmethod
    def align_pointer(x_display, size):
        """weston on an X server moves its pointer by the X pointer's
        movements, not to its place (and takes none from the first motion
        it sees): the two start apart. A sweep to the far corner and into
        the near one, where both stop at the edge, puts them together; from
        then on the X pointer's place is weston's."""
        env = dict(os.environ, DISPLAY=x_display)
        for x, y in ((size[0] - 1, size[1] - 1), (0, 0)):
            run(["xdotool", "mousemove", str(x), str(y)], env=env)
            time.sleep(0.05)

    def client_env(self, native=True):
        """The environment of a client: a native Wayland one (no DISPLAY,
        SDL_VIDEODRIVER=wayland), or an X client of weston's Xwayland."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        if native:
            env.pop("DISPLAY", None)
            env["SDL_VIDEODRIVER"] = "wayland"
        else:
            env["DISPLAY"] = self.x_display
            env.pop("SDL_VIDEODRIVER", None)
        return env

    def stop(self):
        end_process(self.proc)
        self.close_runtime()


class MutterWayland(Compositor):
    """GNOME's mutter as a headless Wayland compositor with one virtual
    monitor, under a session bus of its own (dbus-run-session) and in its
    own runtime folder (XDG_RUNTIME_DIR, mode 0700). Its Xwayland takes X
    clients on the display mutter names in its log, with the XAUTHORITY
    file mutter writes into the runtime folder. Xwayland takes XTEST input
    there, so xdotool on that display plays as a person; its root window
    shows nothing, so the screen is read window by window."""

    def __init__(self, size=(1280, 1024)):
        self.open_runtime("kometrix-mutter-", "mutter.log")
        self.x_display = None
        self.xauthority = None
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            ["dbus-run-session", "--", "mutter", "--wayland", "--headless",
             "--virtual-monitor", "%dx%d" % size],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        OWN_SESSIONS.add(self.proc.pid)
        deadline = time.time() + 30
        while True:
            text = self.log_text()
            for line in text.splitlines():
                if "Using public X11 display" in line:
                    self.x_display = line.split("display")[1].split(",")[0].strip()
            auth = [f for f in os.listdir(self.runtime) if f.startswith(".mutter-Xwaylandauth.")]
            if self.x_display and auth:
                self.xauthority = os.path.join(self.runtime, auth[0])
                r = run(["xdpyinfo"], env=self.client_env(), check=False)
                if r.returncode == 0:
                    return
            if self.proc.poll() is not None:
                self.stop()
                raise E2EError("mutter exited with %s: %s" % (self.proc.returncode, text[-2000:]))
            if time.time() > deadline:
                self.stop()
                raise E2EError("mutter did not start: %s" % text[-2000:])
            time.sleep(0.1)

    def client_env(self):
        """The environment of an X client of mutter's Xwayland."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, DISPLAY=self.x_display,
                   XAUTHORITY=self.xauthority or "")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        return env

    def stop(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait(5)
        self.close_runtime()
