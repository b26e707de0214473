#!/usr/bin/env python3
"""How rich the backgrounds look in the real game, on the title screen.

Starts the built kometrix under its own Xvfb (the end-to-end harness), and
for each background strip takes screenshots spread over one full cycle of
the scroller (2000 passes at sixty a second, about 33 s; the script looks
for 35 s) of the playfield right of the main menu and above the line
"Druecke Return zum Start": playfield columns 191 to 566, rows 0 to 299.
The ship and the drifting enemies of the title are in the picture, as a
player sees it. Strip 1 scrolls at start; strip 2 after choosing ship class
2 through "Schiffsklasse" in the main menu.

Per frame it counts the share of lit pixels (brightest channel over 40),
the mean brightness (mean of all channel values, 0..255) and the number of
distinct colours, and prints per strip the median, minimum and maximum, then
a table with the goals: median frame at least 8 % lit, median mean
brightness 12 or more but under 40, at least 5,000 colours, no frame under
3 % lit.

tools/measure_backgrounds (built beside the game) measures the same window
on the painted strips at every scroll position, without a display.

Usage:
  bench/measure_backgrounds.py [--build DIR] [--frames 24] [--cycle 35] [--json FILE]
                               [--save DIR]

Needs Python 3 (standard library only), Xvfb, xdotool, xwininfo and
ImageMagick's `import`. --build (or KOMETRIX_BUILD_DIR) names the folder
holding `kometrix` and `Sound/`; the default is build-perf/. --save writes
every frame as PNG into DIR.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402  (the end-to-end tests' X server and helpers)
from harness import E2EError  # noqa: E402

FIELD_DX, FIELD_DY = 17, 17  # the playfield's inner area inside the game window
MENU_RIGHT = 191             # first playfield column right of the main menu
FIELD_W, TEXT_TOP = 567, 300
LIT = 40
MAIN_CLASS = (88, 112, 153, 33)  # main menu "Schiffsklasse"
CLASS_2 = (136, 64, 139, 53)     # the class-2 picture on the ship-class page

GOALS = [
    ("median lit %", "lit", "median", ">=", 8.0),
    ("min lit %", "lit", "min", ">=", 3.0),
    ("median mean brightness", "mean", "median", ">=", 12.0),
    ("median mean brightness", "mean", "median", "<", 40.0),
    ("median colours", "colours", "median", ">=", 5000),
]


def frame_figures(img):
    d = img.data
    n = img.width * img.height
    lit = 0
    for k in range(0, len(d), 3):
        if d[k] > LIT or d[k + 1] > LIT or d[k + 2] > LIT:
            lit += 1
    colours = len({d[k:k + 3] for k in range(0, len(d), 3)})
    return {"lit": 100.0 * lit / n, "mean": sum(d) / (3.0 * n), "colours": colours}


def cycle(g, frames, seconds, save, tag):
    gx, gy, _, _ = g.geometry(g.game_window)
    x, y = gx + FIELD_DX + MENU_RIGHT, gy + FIELD_DY
    out = []
    start = time.time()
    for k in range(frames):
        due = start + k * seconds / frames
        time.sleep(max(0.0, due - time.time()))
        img = g.screenshot(x, y, FIELD_W - MENU_RIGHT, TEXT_TOP)
        out.append(frame_figures(img))
        if save:
            ppm = b"P6\n%d %d\n255\n" % (img.width, img.height) + img.data
            subprocess.run(["convert", "ppm:-", os.path.join(save, "%s-%02d.png" % (tag, k))],
                           input=ppm, check=True)
    return out


def summary(frames):
    s = {}
    for key in ("lit", "mean", "colours"):
        vals = [f[key] for f in frames]
        s[key] = {"median": statistics.median(vals), "min": min(vals), "max": max(vals)}
    return s


def wait_steady_menu(g):
    menu = g.wait_window("^Hauptmenue$")
    mx, my, mw, mh = g.geometry(menu)
    last = [None]

    def steady(img):
        same = img.data == last[0]
        last[0] = img.data
        return same and len(set(img.data)) > 16

    g.wait_screen(mx, my, mw, mh, steady, "no steady main menu on the screen", timeout=15)
    return menu


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.environ.get("KOMETRIX_BUILD_DIR",
                                                      os.path.join(HERE, "..", "build-perf")))
    ap.add_argument("--frames", type=int, default=24)
    ap.add_argument("--cycle", type=float, default=35.0, help="seconds per strip")
    ap.add_argument("--json")
    ap.add_argument("--save")
    args = ap.parse_args()
    os.environ["KOMETRIX_BUILD_DIR"] = os.path.abspath(args.build)
    if args.save:
        os.makedirs(args.save, exist_ok=True)

    results = {}
    with harness.Game(audio_driver="dummy") as g:
        g.start()
        menu = wait_steady_menu(g)
        results["HGRUND1"] = cycle(g, args.frames, args.cycle, args.save, "strip1")
        g.click_control(menu, MAIN_CLASS)
        classes = g.wait_window("^Schiffsklasse$")
        g.click_control(classes, CLASS_2)
        g.wait_gone("^Schiffsklasse$")
        time.sleep(0.5)
        results["HGRUND2"] = cycle(g, args.frames, args.cycle, args.save, "strip2")

    report = {name: summary(frames) for name, frames in results.items()}
    for name, s in report.items():
        print("%s over %d frames in %.0f s:" % (name, args.frames, args.cycle))
        for key, label in (("lit", "lit %"), ("mean", "mean brightness"), ("colours", "colours")):
            v = s[key]
            print("  %-16s median %8.1f  min %8.1f  max %8.1f" % (label, v["median"], v["min"], v["max"]))
    print()
    print("| Goal | HGRUND1 | HGRUND2 |")
    print("|---|---|---|")
    ok = True
    for label, key, stat, op, limit in GOALS:
        cells = []
        for name in ("HGRUND1", "HGRUND2"):
            v = report[name][key][stat]
            met = v >= limit if op == ">=" else v < limit
            ok = ok and met
            cells.append("%.1f %s" % (v, "met" if met else "MISSED"))
        print("| %s %s %s | %s | %s |" % (label, op, limit, cells[0], cells[1]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"frames": results, "summary": report}, f, indent=1)
    return 0 if ok else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except E2EError as e:
        print("measure_backgrounds: %s" % e, file=sys.stderr)
        sys.exit(2)
