#!/usr/bin/env python3
"""The cost of fullscreen, measured on the real binary: the CPU time of the
game plus the X server (Xvfb) over a stretch of play, windowed and in
fullscreen, on a 1920 x 1080 and a 3840 x 2160 screen; median of the runs.

  bench/measure_fullscreen.py [--build build] [--runs 5] [--seconds 5]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import harness  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def one_run(build, screen, fullscreen, seconds):
    os.environ["KOMETRIX_BUILD_DIR"] = build
    g = harness.Game(screen=screen, audio_driver="dummy")
    try:
        g.env["XDG_CONFIG_HOME"] = os.path.join(g.folder, "config")
        g.stderr_path = os.path.join(g.folder, "stderr.txt")
        g.stderr_file = open(g.stderr_path, "w")
        g.proc = subprocess.Popen([g.binary, "--fullscreen" if fullscreen else "--window"], env=g.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=g.stderr_file)
        g.wait_window("^Kometrix$")
        time.sleep(1.5)
        g.key("Return")  # a game: the playfield scrolls every pass
        time.sleep(1.0)
        pids = (g.proc.pid, g.xvfb.proc.pid)
        before = sum(cpu_seconds(p) for p in pids)
        time.sleep(seconds)
        after = sum(cpu_seconds(p) for p in pids)
        return 100.0 * (after - before) / seconds
    finally:
        g.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=os.path.join(here, "..", "build"))
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--seconds", type=float, default=5.0)
    args = p.parse_args()
    for screen, scale in (("1920x1080", 2), ("3840x2160", 4)):
        figures = {}
        for fullscreen in (False, True):
            runs = [one_run(os.path.abspath(args.build), screen, fullscreen, args.seconds) for _ in range(args.runs)]
            figures[fullscreen] = statistics.median(runs)
            print("%s %-10s game + X server CPU %5.1f %% (runs: %s)" % (
                screen, "fullscreen" if fullscreen else "windowed", figures[fullscreen],
                ", ".join("%.1f" % r for r in runs)), flush=True)
        print("%s fullscreen at scale %d costs %.2fx the windowed figure" % (
            screen, scale, figures[True] / max(figures[False], 0.01)), flush=True)


if __name__ == "__main__":
    main()
