"""Fullscreen chosen at start: --fullscreen opens the one window at once;
the player's last F11 holds for the next start (kept in
~/.config/kometrix/settings); a damaged settings file means the windows and
one line on stderr; --fullscreen on a screen smaller than the scene runs at
scale 1, clipped, and says so."""

import os
import subprocess
import time

import harness
from harness import E2EError

WITH_FULLSCREEN = ["sh", "-c", 'exec "$0" --fullscreen']


def wait_game_window_size(g, size):
    # As long as the harness waits for any window: a start on a machine busy
    # with the sanitizer builds beside the tests may take more than 5 s.
    deadline = time.time() + 10
    while True:
        window = harness.visible_window_sized(g.env, "^Kometrix$", size)
        if window:
            return window
        if time.time() > deadline:
            state = "running" if g.proc.poll() is None else "exited with %s" % g.proc.returncode
            said = g.stderr().strip()
            manager = g.xvfb.wm_proc if g.xvfb else None
            manager = ("; the window manager %s" % ("running" if manager.poll() is None else
                                                    "exited with %s" % manager.returncode)) if manager else ""
            raise E2EError("no game window of %s: %s; the game %s%s; stderr: %r"
                           % (size, harness.windows_named(g.env, "^Kometrix$"), state, manager, said[-500:]))
        time.sleep(0.05)


def leave(g):
    # A key sent before a window of the game has the keyboard goes nowhere.
    deadline = time.time() + 5
    while g.x("xdotool", "getwindowfocus", check=False).stdout.strip() not in [
            w for w in g.x("xdotool", "search", "--onlyvisible", "--classname", "kometrix", check=False).stdout.split()]:
        if time.time() > deadline:
            raise E2EError("no window of the game has the keyboard")
        time.sleep(0.05)
    g.key("Escape")
    time.sleep(0.5)
    g.key("Escape")
    if g.wait_exit(10) != 0:
        raise E2EError("exit status %d" % g.proc.returncode)


def settings(g):
    return os.path.join(g.folder, ".config", "kometrix", "settings")


def wait_setting(g, want, what):
    """The choice is written (and synced to the disk) just after the switch:
    the window may show before the file is in place."""
    deadline = time.time() + 5
    while True:
        try:
            with open(settings(g)) as f:
                if f.read() == want:
                    return
        except FileNotFoundError:
            pass
        if time.time() > deadline:
            raise E2EError(what)
        time.sleep(0.05)


def test():
    with harness.Game(screen="1920x1080") as g:
        g.env.pop("XDG_CONFIG_HOME", None)
        g.stderr_path = os.path.join(g.folder, "stderr.txt")
        g.stderr_file = open(g.stderr_path, "w")
        g.proc = subprocess.Popen(WITH_FULLSCREEN + [g.binary], env=g.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=g.stderr_file)
        wait_game_window_size(g, (1920, 1080))
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the menu has a window of its own in fullscreen")
        time.sleep(0.5)
        g.key("F11")
        g.game_window = wait_game_window_size(g, (719, 377))
        g.wait_window("^Hauptmenue$")
        wait_setting(g, "fullscreen=0\n", "F11 to the windows was not kept")
        g.key("F11")
        wait_game_window_size(g, (1920, 1080))
        wait_setting(g, "fullscreen=1\n", "F11 to fullscreen was not kept")
        leave(g)

        # The next start without an option: fullscreen, as last chosen.
        g.proc = None
        g.stderr_file = open(g.stderr_path, "w")
        g.proc = subprocess.Popen([g.binary], env=g.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=g.stderr_file)
        wait_game_window_size(g, (1920, 1080))
        time.sleep(0.5)
        leave(g)

        # A damaged settings file: the windows, one line, the file left alone.
        os.remove(settings(g))
        os.mkdir(settings(g))
        g.start()
        wait_game_window_size(g, (719, 377))
        g.wait_window("^Hauptmenue$")
        lines = [l for l in g.stderr().splitlines() if "settings" in l]
        if len(lines) != 1 or settings(g) not in lines[0]:
            raise E2EError("no one line about the damaged settings file: %r" % g.stderr())
        leave(g)
        if not os.path.isdir(settings(g)):
            raise E2EError("the damaged settings file was touched")

    # A screen too small for the scene: scale 1, clipped, one line.
    with harness.Game(screen="800x600") as g:
        g.stderr_path = os.path.join(g.folder, "stderr.txt")
        g.stderr_file = open(g.stderr_path, "w")
        g.proc = subprocess.Popen(WITH_FULLSCREEN + [g.binary], env=g.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=g.stderr_file)
        wait_game_window_size(g, (800, 600))
        time.sleep(0.5)
        lines = [l for l in g.stderr().splitlines() if "smaller" in l]
        if len(lines) != 1:
            raise E2EError("no one line about the small screen: %r" % g.stderr())
        # The menu stays whole at the top-left corner: its caption is there.
        img = g.screenshot(88, 32, 139, 29)
        if img.count(lambda r, gg, b: abs(r - 128) < 30 and abs(gg - 128) < 30 and b > 220) < 100:
            raise E2EError('"Starte Spiel" is not at the top-left of the clipped scene')
        leave(g)


if __name__ == "__main__":
    harness.main(test)
