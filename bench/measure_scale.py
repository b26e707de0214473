#!/usr/bin/env python3
"""CPU use of the real binary at scale 1 and at scale 2 on the same 4K
desktop (Xvfb 3840x2160 at 192 dpi with Xft.dpi 192): on the title screen
and while playing (Return, then Right held), in percent of one core, for
the game and for the X server. Every run starts its own X server.

    bench/measure_scale.py [--runs N] [--seconds S]

KOMETRIX_BUILD_DIR (default build-perf/) names the folder holding kometrix
and Sound/."""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
os.environ.setdefault("KOMETRIX_BUILD_DIR", os.path.join(HERE, "..", "build-perf"))
import harness  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def share(pids, seconds):
    """Percent of one core each process used over the next `seconds`."""
    t0, c0 = time.time(), [cpu_seconds(p) for p in pids]
    time.sleep(seconds)
    dt = time.time() - t0
    return [(cpu_seconds(p) - c) / dt * 100 for p, c in zip(pids, c0)]


def run(scale, seconds):
    env = {"KOMETRIX_SCALE": scale} if scale else None
    with harness.Game(screen="3840x2160", dpi=192, resources="Xft.dpi: 192\n", audio_driver="dummy",
                      extra_env=env) as g:
        g.start()
        size = g.geometry(g.game_window)[2:]
        pids = [g.proc.pid, g.xvfb.proc.pid]
        time.sleep(2)
        title = share(pids, seconds)
        g.key("Return")
        time.sleep(1.5)
        g.keydown("Right")
        play = share(pids, seconds)
        g.keyup("Right")
        return size, title, play


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=8)
    args = ap.parse_args()
    print("load average before: %s" % open("/proc/loadavg").read().split()[:3])
    results = {}
    for _ in range(args.runs):
        for scale in ("1", "2"):
            size, title, play = run(scale, args.seconds)
            results.setdefault(scale, []).append((title, play))
            print("scale %s (%dx%d): title game %.1f %% X %.1f %%, play game %.1f %% X %.1f %%"
                  % (scale, size[0], size[1], title[0], title[1], play[0], play[1]), flush=True)
    print("\n| scale | title: game | title: X server | play: game | play: X server |")
    print("|---|---|---|---|---|")
    for scale, rows in results.items():
        med = [statistics.median(r[i][j] for r in rows) for i in (0, 1) for j in (0, 1)]
        print("| %s | %.1f %% | %.1f %% | %.1f %% | %.1f %% |" % (scale, *med))


if __name__ == "__main__":
    main()
