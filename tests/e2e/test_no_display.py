"""Without a display the program says so in one line and exits with 1."""

import os
import subprocess

import harness
from harness import E2EError


def test():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["SDL_AUDIODRIVER"] = "dummy"
    r = subprocess.run([os.path.join(harness.build_dir(), "kometrix")], env=env,
                       stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
    if r.returncode != 1:
        raise E2EError("exit status %d, not 1" % r.returncode)
    lines = [l for l in r.stderr.splitlines() if l.strip()]
    if len(lines) != 1 or "display" not in lines[0].lower():
        raise E2EError("expected one clear line about the display, got %r" % r.stderr)


if __name__ == "__main__":
    harness.main(test)
