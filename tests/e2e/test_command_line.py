"""The command line, as a person types it: --help prints the usage on
stdout and exits 0, --version prints the project's version and exits 0, and
an argument the game does not know is named in one line on stderr, followed
by the usage, with exit status 2. None of them opens a window: they answer
on an X server where the game would open one, and with no display at all
(where the game would say that it has none)."""

import os
import re
import subprocess
import time

import harness
from harness import E2EError


def project_version():
    path = os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")
    with open(path) as f:
        m = re.search(r"project\(kometrix VERSION ([0-9.]+)", f.read())
    if not m:
        raise E2EError("no project version in CMakeLists.txt")
    return m.group(1)


def run_game(args, env):
    """Runs the program with these arguments; while it runs, looks for a
    window of the game now and then. Returns (status, stdout, stderr, whether
    a window was seen)."""
    binary = os.path.join(harness.build_dir(), "kometrix")
    proc = subprocess.Popen([binary, *args], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seen = False
    deadline = time.time() + 10
    while proc.poll() is None and time.time() < deadline:
        if "DISPLAY" in env and harness.visible_window(env, "^Kometrix$"):
            seen = True
        time.sleep(0.02)
    if proc.poll() is None:
        proc.kill()
        proc.communicate()
        raise E2EError("kometrix %s did not end by itself (a window: %s)" % (" ".join(args), seen))
    out, err = proc.communicate()
    return proc.returncode, out, err, seen


def check(args, env, where):
    status, out, err, seen = run_game(args, env)
    what = "kometrix %s (%s)" % (" ".join(args), where)
    if seen:
        raise E2EError("%s opened a window" % what)
    usage_first = "Usage: kometrix"
    if args == ["--help"]:
        if status != 0 or not out.startswith(usage_first) or err:
            raise E2EError("%s: status %d, stdout %r, stderr %r" % (what, status, out[:80], err))
        for word in ("--scale N", "--fullscreen", "--window", "F11", "--version", "Space", "Return", "Escape", "Highscore"):
            if word not in out:
                raise E2EError("%s does not name %s" % (what, word))
    elif args == ["--version"]:
        if status != 0 or out != "kometrix %s\n" % project_version() or err:
            raise E2EError("%s: status %d, stdout %r, stderr %r" % (what, status, out, err))
    else:
        lines = err.splitlines()
        if status != 2 or out:
            raise E2EError("%s: status %d, stdout %r" % (what, status, out))
        if not lines or args[0] not in lines[0] or usage_first in lines[0]:
            raise E2EError("%s: the first line does not name the argument: %r" % (what, err[:200]))
        if usage_first not in err:
            raise E2EError("%s: no usage on stderr: %r" % (what, err[:200]))
        if "display" in err.lower():
            raise E2EError("%s reached the display: %r" % (what, err[:200]))


CASES = (["--help"], ["--version"], ["--vollbild"], ["--scale", "7"], ["spielen"])


def test():
    bare = dict(os.environ, SDL_AUDIODRIVER="dummy")
    bare.pop("DISPLAY", None)
    bare.pop("WAYLAND_DISPLAY", None)
    for args in CASES:
        check(args, bare, "no display")
    xvfb = harness.Xvfb()
    try:
        env = dict(bare, DISPLAY=xvfb.display)
        for args in CASES:
            check(args, env, "on an X server")
    finally:
        xvfb.stop()


if __name__ == "__main__":
    harness.main(test)
