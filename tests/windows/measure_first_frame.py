#!/usr/bin/python3
"""The first frame under wine: kometrix.exe from the zip against the floor,
bench/floor/bare_window.cpp built for Windows the same way (statically
against the same SDL). Each program is started five times on a bare Xvfb
with one wine prefix whose wineserver stays up; the time from the start
to the first lit pixel of its window is polled for (every 10 ms or so, so
late by up to one poll), and the medians are printed.

The programs take turns, one start each a round, so that a machine whose
load comes and goes weighs on all of them alike. The first program started
in a new prefix pays for wine's own work still going on after wineboot
(100 to 200 ms more): the floor is started once before the rounds, not
counted.

    tests/windows/measure_first_frame.py build-windows/kometrix-<v>-windows-x64.zip PREFIX [EARLIER.exe]

PREFIX is the folder scripts/windows-deps prints last. EARLIER.exe, an
earlier build's kometrix.exe, takes its turns in the same rounds. A
measure for docs/performance.md, not a test: wine's start-up is most of
either figure.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

import harness
from test_wine import WinePrefix

RUNS = 5
FLOOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "floor", "bare_window.cpp")


def build_floor(prefix, out):
    flags = subprocess.run(["pkg-config", "--static", "--cflags", "--libs", "sdl2"], check=True, text=True,
                           stdout=subprocess.PIPE,
                           env=dict(os.environ, PKG_CONFIG_LIBDIR=os.path.join(prefix, "lib", "pkgconfig"),
                                    PKG_CONFIG_SYSROOT_DIR="")).stdout.split()
    subprocess.run(["x86_64-w64-mingw32-g++-posix", "-O2", "-std=c++20", FLOOR, "-o", out, "-static",
                    *flags], check=True)


def first_lit(images, box, proc, timeout=120):
    """Seconds until a pixel of box is not black, or None if it never is."""
    started = time.time()
    while time.time() - started < timeout:
        if proc.poll() is not None:
            return None
        img = images.rgb(*box)
        if any(img.data):
            return time.time() - started
        time.sleep(0.01)
    return None


def start_once(prefix, xvfb, images, folder, exe, box):
    """Milliseconds from the start of `wine exe` to its first lit pixel,
    or None."""
    env = dict(prefix.env, DISPLAY=xvfb.display, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=os.path.join(folder, "audio.raw"))
    proc = subprocess.Popen(["timeout", "120", "wine", exe], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = first_lit(images, box, proc)
    harness.end_process(proc, timeout=30)
    # Until the window is gone from the screen.
    deadline = time.time() + 30
    while any(images.rgb(*box).data) and time.time() < deadline:
        time.sleep(0.05)
    return None if seen is None else seen * 1000


def measure(prefix, xvfb, folder, exes, box):
    """The times of each program, RUNS rounds of one start each."""
    images = harness.XImages(xvfb.number)
    times = {exe: [] for exe in exes}
    try:
        start_once(prefix, xvfb, images, folder, exes[-1], box)
        for _ in range(RUNS):
            for exe in exes:
                t = start_once(prefix, xvfb, images, folder, exe, box)
                if t is not None:
                    times[exe].append(t)
    finally:
        images.close()
    return times


def main():
    zip_path, deps = os.path.abspath(sys.argv[1]), sys.argv[2]
    earlier = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix="kometrix-first-frame-")
    prefix = WinePrefix()
    xvfb = harness.Xvfb(wm="")
    try:
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(work)
        game = os.path.join(work, os.path.basename(zip_path)[:-len(".zip")])
        build_floor(deps, os.path.join(game, "bare_window.exe"))
        exes = ["kometrix.exe"]
        if earlier:
            shutil.copy(earlier, os.path.join(game, "kometrix-earlier.exe"))
            exes.append("kometrix-earlier.exe")
        exes.append("bare_window.exe")
        prefix.start(xvfb.display)
        # The middle of the screen: both windows are centred on it.
        box = (600, 470, 80, 80)
        times = measure(prefix, xvfb, game, exes, box)
        for name in exes:
            t = times[name]
            print("%s: first lit pixel after %s ms (median %.0f of %d)"
                  % (name, ", ".join("%.0f" % v for v in t), statistics.median(t) if t else float("nan"), len(t)))
        floor = times["bare_window.exe"]
        for name in exes[:-1]:
            if times[name] and floor:
                print("%s in percent of the floor: %.0f %%"
                      % (name, 100 * statistics.median(times[name]) / statistics.median(floor)))
    finally:
        prefix.remove()
        xvfb.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
