"""A window manager that quits (or crashes, or is replaced) while the game
waits for it to show a window: the request to show it went with the
manager, and the game used to wait for ever before its first frame. It
now asks again, the X server shows the window, and the game plays on.

The manager is openbox, stopped before the game starts (the game's request
waits unanswered) and killed half a second later, windowed and with
--fullscreen; and once stopped for longer than the game waits, then let go
on. It is stopped only after its start-up is over (the harness hands over a
manager once it has framed a window): openbox stopped in the middle of it
leaves the windows asked for meanwhile unshown when it goes on."""

import os
import signal
import subprocess
import time

import harness
from harness import E2EError


def visible_size(g, name):
    window = harness.visible_window(g.env, name)
    return g.geometry(window)[2:] if window else None


def start_with_manager_stopped(g, args):
    """Stops openbox and starts the game; the stopped manager."""
    manager = g.xvfb.wm_proc
    os.killpg(manager.pid, signal.SIGSTOP)
    g.stderr_path = os.path.join(g.folder, "stderr.txt")
    g.stderr_file = open(g.stderr_path, "w")
    g.proc = subprocess.Popen([g.binary, *args], env=g.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=g.stderr_file)
    return manager


def leave(g):
    """The game is there to play: Escape brings the farewell box, Escape on
    it ends the program with status 0. Escape goes again until the program
    has ended: a key sent before a window of the game has the keyboard, or
    before the box is up, goes nowhere, and in fullscreen the box is drawn
    in the one window, with no window of its own to wait for."""
    deadline = time.time() + 60
    while True:
        g.key("Escape")
        try:
            code = g.wait_exit(1)
            break
        except subprocess.TimeoutExpired:
            if time.time() > deadline:
                raise E2EError("Escape does not end the program: %s" % g.stderr())
    if code != 0:
        raise E2EError("exit status %d: %s" % (code, g.stderr()))


def play(args, size):
    with harness.Game(screen="1920x1080", wm="openbox") as g:
        manager = start_with_manager_stopped(g, args)
        time.sleep(0.5)
        # The set-up holds: the stopped manager has not shown the window.
        if visible_size(g, "^Kometrix$") is not None:
            raise E2EError("a window was shown while the window manager was stopped")
        os.killpg(manager.pid, signal.SIGKILL)
        manager.wait(5)
        # Generous: the game shows its windows at once once the manager is
        # gone, but a busy machine may take a while to get there.
        deadline = time.time() + 30
        while visible_size(g, "^Kometrix$") != size:
            if time.time() > deadline:
                state = "running" if g.proc.poll() is None else "exited with %s" % g.proc.returncode
                raise E2EError("no game window of %s after the window manager quit: %r; the game %s; stderr: %r"
                               % (size, visible_size(g, "^Kometrix$"), state, g.stderr()[-500:]))
            time.sleep(0.05)
        if args != ["--fullscreen"]:
            g.wait_window("^Hauptmenue$")
        leave(g)
        if "window manager" in g.stderr():
            raise E2EError("a line about the window manager, though it was only gone: %r" % g.stderr())


def stalled():
    """A manager that stops answering for longer than the game waits: one
    line, the game goes on, and its windows come when the manager does."""
    with harness.Game(screen="1920x1080", wm="openbox") as g:
        manager = start_with_manager_stopped(g, [])
        # Generous: the game's start and its wait of 5 s, on a busy machine.
        deadline = time.time() + 60
        while "window manager" not in g.stderr():
            if time.time() > deadline or g.proc.poll() is not None:
                os.killpg(manager.pid, signal.SIGCONT)
                raise E2EError("no line about the window manager that does not answer: %r" % g.stderr())
            time.sleep(0.1)
        lines = [line for line in g.stderr().splitlines() if "window manager" in line]
        if len(lines) != 1 or not lines[0].startswith("kometrix: "):
            raise E2EError("not one line: %r" % lines)
        os.killpg(manager.pid, signal.SIGCONT)
        g.game_window = g.wait_window("^Kometrix$", timeout=30)
        g.wait_window("^Hauptmenue$", timeout=30)
        leave(g)


def test():
    for args, size in (([], (719, 377)), (["--fullscreen"], (1920, 1080))):
        started = time.time()
        play(args, size)
        print("%s: passed in %.1f s" % (" ".join(args) or "windowed", time.time() - started))
    started = time.time()
    stalled()
    print("a manager that stalls: passed in %.1f s" % (time.time() - started))


if __name__ == "__main__":
    harness.main(test)
