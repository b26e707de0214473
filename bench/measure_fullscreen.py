#!/usr/bin/env python3
"""The cost of fullscreen, measured on the real binary, windowed and in
fullscreen back to back, on a 1920 x 1080 and a 3840 x 2160 screen; median
of the runs.

Every run, on each screen, starts each program on an X server of its own
(Xvfb with a black root, under openbox by default) and measures

  (a) kometrix --fullscreen: the time from exec to its first fullscreen
      frame, the first lit pixel in the top fifth of the screen, where only
      the fullscreen scene (the menu's frame) and never the windows can stand
      (every 16th row looked at, 10 ms between looks: measure_binary.py's
      poller);
  (b) the CPU time of the game plus the X server over --seconds of play
      (Return starts a game; the playfield scrolls every pass), started with
      --window and with --fullscreen, in percent of one core; a start
      whose ship was lost before the window ended (the still game-over
      screen then stood for part of it) is made again;
  (c) another game beside it (Debian's starfighter, when installed): its
      exec to first fullscreen frame (started in fullscreen, as its F11
      leaves it for the next start), and the CPU time of it plus the X server
      over the same stretch windowed and after F11, on its title (its
      starfield and ships move every frame).

The load average is printed with every run: the two-core machine is often
busy with builds, and the ratios are only worth what the runs beside each
other share.

  bench/measure_fullscreen.py [--build build-perf] [--runs 5] [--seconds 5]
                              [--screens 1920x1080,3840x2160] [--wm openbox]
                              [--peer starfighter] [--json FILE]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import measure_binary as mb  # the X server with a black root, the poller, first_lit
from measure_binary import harness  # noqa: E402

SCENE_W, SCENE_H = 823, 468  # the game window and the menu's overhang at scale 1
PEER_TITLE = "^Project: Starfighter$"


def scale_for(w, h):
    return max(1, min(w // SCENE_W, h // SCENE_H))


def top_rows(h):
    """Rows of the screen's top fifth: the fullscreen scene's menu frame
    stands there on every screen of the table, the centred windows never do."""
    return range(8, h // 5, 16)


def cpu_seconds(pid):
    """CPU time of all the process's threads: the scheduler's own count in
    nanoseconds (/proc/<pid>/task/*/schedstat); /proc/<pid>/stat counts in
    ticks of 10 ms, a fifth of a per cent of a five-second window at every
    read, as much as the difference between two ways of presenting."""
    total, found = 0, False
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        tasks = []
    for tid in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
                found = True
        except (OSError, ValueError, IndexError):
            pass  # a thread that just ended
    if found:
        return total / 1e9
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_over(pids, seconds):
    """Percent of one core used by these processes together over `seconds`."""
    before, t0 = sum(cpu_seconds(p) for p in pids), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (sum(cpu_seconds(p) for p in pids) - before) / (time.monotonic() - t0)


def key(env, name, hold=0.1):
    mb.xdotool(env, "keydown", name)
    time.sleep(hold)
    mb.xdotool(env, "keyup", name)


def wait_for(what, predicate, timeout=10.0, proc=None):
    deadline = time.monotonic() + timeout
    while not predicate():
        if proc is not None and proc.poll() is not None:
            raise mb.MeasureError("%s: the program exited with %s" % (what, proc.returncode))
        if time.monotonic() > deadline:
            raise mb.MeasureError(what)
        time.sleep(0.05)


class Session:
    """One program on an X server of its own, in a folder of its own."""

    def __init__(self, args, screen):
        self.xvfb = mb.Xvfb(screen=screen, wm=args.wm)
        self.w, self.h = (int(v) for v in screen.split("x"))
        self.folder = tempfile.mkdtemp(prefix="kometrix-fullscreen-")
        self.env = dict(os.environ, DISPLAY=self.xvfb.display, SDL_AUDIODRIVER="dummy", HOME=self.folder)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "KOMETRIX_SCALE"):
            self.env.pop(name, None)
        self.proc = None
        self.poller = mb.X11Poller(self.xvfb.number)
        if self.poller.any_lit(top_rows(self.h)):
            raise mb.MeasureError("the empty screen is not black")

    def start(self, command):
        self.stderr = open(os.path.join(self.folder, "stderr.txt"), "w")
        t0 = time.monotonic()
        self.proc = subprocess.Popen(command, env=self.env, cwd=self.folder, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        return t0

    def window(self, title):
        return harness.visible_window(self.env, title)

    def size_of(self, title):
        w = self.window(title)
        return harness.window_geometry(self.env, w)[2:] if w else None

    def pids(self):
        return (self.proc.pid, self.xvfb.proc.pid)

    def close(self):
        self.poller.close()
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)
        if self.proc:
            self.stderr.close()
        self.xvfb.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


def ours(args, screen, fullscreen):
    """(exec to the first fullscreen frame in ms or None, CPU % while playing)."""
    s = Session(args, screen)
    try:
        shutil.copy2(os.path.join(args.build, "kometrix"), s.folder)
        shutil.copytree(os.path.join(args.build, "Sound"), os.path.join(s.folder, "Sound"))
        t0 = s.start([os.path.join(s.folder, "kometrix"), "--fullscreen" if fullscreen else "--window"])
        first = None
        if fullscreen:
            first = mb.first_lit(s.poller, s.proc, t0, top_rows(s.h), args.poll_gap)
            if first is None:
                s.stderr.flush()
                with open(s.stderr.name) as f:
                    raise mb.MeasureError("no fullscreen frame within 10 s (exit status %s): %s"
                                          % (s.proc.poll(), f.read().strip()))
            wait_for("no fullscreen window", lambda: s.size_of("^Kometrix$") == (s.w, s.h), proc=s.proc)
        else:
            wait_for("no main menu window", lambda: s.window("^Hauptmenue$") is not None, proc=s.proc)
        time.sleep(1.5)
        key(s.env, "Return")  # a game: the playfield scrolls every pass
        if fullscreen:
            # The menu's place in the scene goes black.
            k = scale_for(s.w, s.h)
            ox, oy = (s.w - SCENE_W * k) // 2, (s.h - SCENE_H * k) // 2
            wait_for("the game did not start on Return",
                     lambda: not s.poller.look(ox + 10 * k, oy + 10 * k, 80 * k, 70 * k)[0], proc=s.proc)
        else:
            wait_for("the game did not start on Return", lambda: s.window("^Hauptmenue$") is None, proc=s.proc)
        time.sleep(1.0)
        cpu = cpu_over(s.pids(), args.seconds)
        if s.proc.poll() is not None:
            raise mb.MeasureError("kometrix exited with %s" % s.proc.returncode)
        if not playfield_moves(s, fullscreen):
            raise GameEnded("the game ended within the CPU window")
        return first, cpu
    finally:
        s.close()


class GameEnded(mb.MeasureError):
    """The ship was lost while the CPU time was taken: part of the window was
    the still game-over screen, not play."""


def playfield_moves(s, fullscreen):
    """Whether the playfield still scrolls: a part of it looked at twice,
    a tenth of a second apart."""
    if fullscreen:
        k = scale_for(s.w, s.h)
        x, y = (s.w - SCENE_W * k) // 2 + 221 * k, (s.h - SCENE_H * k) // 2 + 208 * k
        w, h = 300 * k, 150 * k
    else:
        window = s.window("^Kometrix$")
        if not window:
            return False
        gx, gy, _, _ = harness.window_geometry(s.env, window)
        x, y, w, h = gx + 117, gy + 117, 300, 150
    before = s.poller.get_image(x, y, w, h)
    time.sleep(0.1)
    return s.poller.get_image(x, y, w, h) != before


def ours_playing(args, screen, fullscreen, tries=3):
    """ours(), started again (up to `tries` times) when the ship was lost
    before the CPU window ended."""
    for attempt in range(1, tries + 1):
        try:
            return ours(args, screen, fullscreen)
        except GameEnded as e:
            if attempt == tries:
                raise
            print("  (%s, %s: %s; started again)" % (screen, "fullscreen" if fullscreen else "windowed", e),
                  flush=True)


def peer(args, screen, mode):
    """The other game: mode "first" starts it in fullscreen and returns the
    ms to its first fullscreen frame; "windowed" and "F11" return its CPU %
    (with the X server's) on its title, windowed or after F11."""
    s = Session(args, screen)
    try:
        conf = os.path.join(s.folder, ".config", "starfighter")
        os.makedirs(conf)
        with open(os.path.join(conf, "conf"), "w") as f:
            # fullscreen, sound, music, auto-pause, radio life; language
            f.write("%d 1 1 0 240\ndefault\n" % (mode == "first"))
        t0 = s.start([args.peer])
        if mode == "first":
            return mb.first_lit(s.poller, s.proc, t0, top_rows(s.h), args.poll_gap)
        wait_for("no window of %s" % args.peer, lambda: s.window(PEER_TITLE) is not None, proc=s.proc)
        time.sleep(1.0)
        if mode == "F11":
            key(s.env, "F11")
            wait_for("F11 did not take %s to fullscreen" % args.peer,
                     lambda: s.size_of(PEER_TITLE) == (s.w, s.h), proc=s.proc)
        else:
            time.sleep(0.5)
        time.sleep(1.0)
        cpu = cpu_over(s.pids(), args.seconds)
        if s.proc.poll() is not None:
            raise mb.MeasureError("%s exited with %s" % (args.peer, s.proc.returncode))
        return cpu
    finally:
        s.close()


# Added to measure_binary.py's preloaded library: the hand-overs of the
# scene the X server enlarges (the game calls these itself; SDL's own calls
# go through its dynamically loaded copy and are not seen here).
PUT_SOURCE = r"""
int XShmPutImage(void* d, unsigned long dr, void* gc, void* im, int sx, int sy, int dx, int dy,
                 unsigned w, unsigned h, int e) {
    static int (*real)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int);
    if (!real) real = (int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int))
        dlsym(RTLD_NEXT, "XShmPutImage");
    double t_ = now(); int r_ = real(d, dr, gc, im, sx, sy, dx, dy, w, h, e); note("scene_put", t_, now()); return r_;
}
int XPutImage(void* d, unsigned long dr, void* gc, void* im, int sx, int sy, int dx, int dy, unsigned w,
              unsigned h) {
    static int (*real)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
    if (!real) real = (int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned))
        dlsym(RTLD_NEXT, "XPutImage");
    double t_ = now(); int r_ = real(d, dr, gc, im, sx, sy, dx, dy, w, h); note("scene_put", t_, now()); return r_;
}
"""


def toggle_library(folder):
    library = mb.build_timeline_library(folder)
    source = os.path.join(folder, "timeline.c")
    with open(source, "a") as f:
        f.write(PUT_SOURCE)
    subprocess.run([os.environ.get("CC", "cc"), "-O2", "-shared", "-fPIC", "-o", library, source, "-ldl"],
                   check=True)
    return library


def toggle_run(args, screen, library):
    """A game started in a window, F11 after 1.5 s, F11 again 1.5 s later:
    the longest gap between two presentations of the game (its window's, or
    the scene's in fullscreen) while playing, around the way into
    fullscreen and around the way back, in ms."""
    g = harness.Game(screen=screen, audio_driver="dummy", wm=args.wm,
                     extra_env={"LD_PRELOAD": library, "KOMETRIX_TIMELINE": ""})
    timeline_file = os.path.join(g.folder, "timeline.txt")
    g.env["KOMETRIX_TIMELINE"] = timeline_file
    marks = {}
    try:
        g.start(["--window"])
        g.wait_window("^Hauptmenue$")
        time.sleep(1.0)
        g.key("Return", hold=0.1)
        g.wait_gone("^Hauptmenue$")
        time.sleep(1.5)
        marks["in"] = time.monotonic()
        g.key("F11", hold=0.1)
        time.sleep(1.5)
        marks["out"] = time.monotonic()
        g.key("F11", hold=0.1)
        time.sleep(1.5)
        marks["end"] = time.monotonic()
        if g.proc.poll() is not None:
            raise mb.MeasureError("kometrix exited with %s" % g.proc.returncode)
        with open(timeline_file) as f:
            lines = [line.split() for line in f]
    finally:
        g.close()
    game_window = next((p[3] for p in lines if p[2] == "SDL_CreateWindow"), None)
    presents = sorted(float(p[1]) for p in lines
                      if (p[2] == "SDL_UpdateWindowSurfaceRects" and p[3] == game_window) or p[2] == "scene_put")
    if not any(p[2] == "scene_put" for p in lines):
        raise mb.MeasureError("no scene handed to the X server: fullscreen did not start")
    m = marks
    return {
        "playing": 1000.0 * mb.longest_gap(presents, m["in"] - 1.0, m["in"] - 0.05)[0],
        "to_fullscreen": 1000.0 * mb.longest_gap(presents, m["in"] - 0.05, m["in"] + 1.0)[0],
        "to_window": 1000.0 * mb.longest_gap(presents, m["out"] - 0.05, m["out"] + 1.0)[0],
    }


TOGGLE_FIGURES = [
    ("playing", "playing in a window: longest gap between two frames", "ms"),
    ("to_fullscreen", "F11 in a game, into fullscreen: longest gap", "ms"),
    ("to_window", "F11 in a game, back to the window: longest gap", "ms"),
]


def toggles(args):
    os.environ["KOMETRIX_BUILD_DIR"] = args.build  # the game the harness copies
    folder = tempfile.mkdtemp(prefix="kometrix-toggle-")
    try:
        library = toggle_library(folder)
        for screen in args.screens.split(","):
            runs = []
            for i in range(1, args.runs + 1):
                try:
                    r = toggle_run(args, screen, library)
                except (mb.MeasureError, harness.E2EError) as e:
                    print("%s run %d failed: %s" % (screen, i, e), flush=True)
                    continue
                runs.append(r)
                print("%s run %d (load %.2f): %s" % (screen, i, mb.load_average()[0],
                                                     ", ".join("%s %.1f" % (k, r[k]) for k, _, _ in TOGGLE_FIGURES)),
                      flush=True)
            print("\n%s, median of %d runs:" % (screen, len(runs)))
            for k, text, unit in TOGGLE_FIGURES:
                values = [r[k] for r in runs]
                if values:
                    print("  %-64s %8.2f %s  (%s)" % (text, statistics.median(values), unit,
                                                      ", ".join("%.1f" % v for v in values)))
            print(flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


FIGURES = [
    ("first_ms", "kometrix --fullscreen: exec to the first fullscreen frame", "ms"),
    ("windowed", "kometrix windowed (scale 1): game + X server CPU", "%"),
    ("fullscreen", "kometrix fullscreen: game + X server CPU", "%"),
    ("ratio", "  fullscreen / windowed", "x"),
    ("peer_first_ms", "peer started in fullscreen: exec to its first fullscreen frame", "ms"),
    ("peer_windowed", "peer windowed: game + X server CPU", "%"),
    ("peer_fullscreen", "peer after F11: game + X server CPU", "%"),
    ("peer_ratio", "  peer fullscreen / windowed", "x"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=os.environ.get("KOMETRIX_BUILD_DIR", os.path.join(here, "..", "build-perf")),
                   help="folder with kometrix and Sound/ (default %(default)s)")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--seconds", type=float, default=5.0, help="seconds of each CPU window")
    p.add_argument("--screens", default="1920x1080,3840x2160")
    p.add_argument("--wm", default="openbox",
                   help="window manager on every X server (default %(default)s; '' for none: a bare X server "
                        "gives no window but ours the screen's size in fullscreen)")
    p.add_argument("--peer", default="starfighter", help="the other game (default %(default)s; '' for none)")
    p.add_argument("--poll-gap", type=float, default=10.0, help="ms between looks for the first frame")
    p.add_argument("--json", help="also write every run to this file")
    p.add_argument("--toggle", action="store_true",
                   help="instead: the longest frame gap when F11 switches a running game into fullscreen and back")
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    if not os.path.exists(os.path.join(args.build, "kometrix")):
        sys.exit("measure_fullscreen: no kometrix in %s" % args.build)
    if args.peer:
        # Debian puts games in /usr/games, which a root shell's PATH may lack.
        found = shutil.which(args.peer) or shutil.which(args.peer, path="/usr/games")
        if not found:
            print("measure_fullscreen: %s is not installed, measuring without it" % args.peer, file=sys.stderr)
        args.peer = found
    if args.toggle:
        toggles(args)
        return

    report = {}
    for screen in args.screens.split(","):
        runs = []
        for i in range(1, args.runs + 1):
            r = {"load": mb.load_average()}
            try:
                # Back to back, so that every figure of a run sees the same load.
                _, r["windowed"] = ours_playing(args, screen, False)
                r["first_ms"], r["fullscreen"] = ours_playing(args, screen, True)
                r["ratio"] = r["fullscreen"] / max(r["windowed"], 0.01)
                if args.peer:
                    r["peer_first_ms"] = peer(args, screen, "first")
                    r["peer_windowed"] = peer(args, screen, "windowed")
                    r["peer_fullscreen"] = peer(args, screen, "F11")
                    r["peer_ratio"] = r["peer_fullscreen"] / max(r["peer_windowed"], 0.01)
            except (mb.MeasureError, harness.E2EError) as e:
                # Said, and the run left out: one failed start must not
                # cost the figures of the others.
                print("%s run %d failed: %s" % (screen, i, e), flush=True)
                continue
            r["load_after"] = mb.load_average()
            runs.append(r)
            print("%s run %d (load %.2f -> %.2f): %s" % (
                screen, i, r["load"][0], r["load_after"][0],
                ", ".join("%s %s" % (k, "-" if r.get(k) is None else "%.2f" % r[k]) for k, _, _ in FIGURES
                          if k in r)), flush=True)
        report[screen] = runs
        print("\n%s, scale %d in fullscreen, median of %d runs:" % (screen, scale_for(*map(int, screen.split("x"))),
                                                                    len(runs)))
        for k, text, unit in FIGURES:
            values = [r[k] for r in runs if r.get(k) is not None]
            if values:
                print("  %-64s %8.2f %s  (%s)" % (text, statistics.median(values), unit,
                                                  ", ".join("%.1f" % v for v in values)))
        print(flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
