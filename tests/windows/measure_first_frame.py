#!/usr/bin/python3
"""The first frame under wine: kometrix.exe from the zip against the floor,
bench/floor/bare_window.cpp built for Windows the same way (statically
against the same SDL). Each program is started five times on a bare Xvfb
with one wine prefix whose wineserver stays up; the time from the start
to the first lit pixel of its window is polled for (every 10 ms or so, so
late by up to one poll), and the medians are printed.

    tests/windows/measure_first_frame.py build-windows/kometrix-<v>-windows-x64.zip PREFIX

PREFIX is the folder scripts/windows-deps prints last. A measure for
docs/performance.md, not a test: wine's start-up is most of either figure.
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


def measure(prefix, xvfb, folder, exe, args, box):
    images = harness.XImages(xvfb.number)
    times = []
    try:
        for _ in range(RUNS):
            env = dict(prefix.env, DISPLAY=xvfb.display, SDL_AUDIODRIVER="disk",
                       SDL_DISKAUDIOFILE=os.path.join(folder, "audio.raw"))
            started = time.time()
            proc = subprocess.Popen(["timeout", "120", "wine", exe, *args], cwd=folder, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            seen = first_lit(images, box, proc)
            harness.end_process(proc, timeout=30)
            # Until the window is gone from the screen.
            deadline = time.time() + 30
            while any(images.rgb(*box).data) and time.time() < deadline:
                time.sleep(0.05)
            if seen is not None:
                times.append(seen * 1000)
    finally:
        images.close()
    return times


def main():
    zip_path, deps = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="kometrix-first-frame-")
    prefix = WinePrefix()
    xvfb = harness.Xvfb(wm="")
    try:
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(work)
        game = os.path.join(work, os.path.basename(zip_path)[:-len(".zip")])
        build_floor(deps, os.path.join(game, "bare_window.exe"))
        prefix.start(xvfb.display)
        # The middle of the screen: both windows are centred on it.
        box = (600, 470, 80, 80)
        ours = measure(prefix, xvfb, game, "kometrix.exe", [], box)
        floor = measure(prefix, xvfb, game, "bare_window.exe", [], box)
        for name, t in (("kometrix.exe", ours), ("bare_window.exe", floor)):
            print("%s: first lit pixel after %s ms (median %.0f of %d)"
                  % (name, ", ".join("%.0f" % v for v in t), statistics.median(t) if t else float("nan"), len(t)))
        if ours and floor:
            print("kometrix.exe in percent of the floor: %.0f %%"
                  % (100 * statistics.median(ours) / statistics.median(floor)))
    finally:
        prefix.remove()
        xvfb.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
