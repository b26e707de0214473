#!/usr/bin/python3
"""Passes per second at level 1: the browser build against the native game.

The game's speed is its pass: every pass of the frame loop moves the
background one pixel to the left (ScrollPos 1, 2, ..., 2000, 1, ...), moves
the ship and the enemies by their steps and then pauses for FrameDelay
milliseconds (7 at level 1). So the passes a side made between two moments
are how far the background moved between them.

Both sides run from the start of the script to its end: the native game
(build-dev/kometrix by default) under an Xvfb of the end-to-end harness,
and the browser build (build-web/) in Debian's headless chromium at scale
1, served from this process (tests/web/cdp.py). Each starts a game with
Return on the title and holds it with P at once. Then they take turns, the
side that begins alternating from round to round: P lets the side's game go
on, the script takes a picture of the playfield every --window seconds
(--per-game windows), ends the game with Escape and Return, starts the next
one and holds it. So while one side is measured the other stands in a held
game (its title would cost far more: the browser's title with its music
takes most of a core); the other side's CPU use is printed with every
window.

A picture is placed on the background strip itself (HGRUND1, exported with
build-dev/export_art): the playfield shows strip column (ScrollPos + x) mod
2000 at its column x, so the scroll position is the one at which the most
sampled pixels (every 3rd row, every 7th column) equal the strip's exactly;
ship, enemies and texts cover only a small part (about 0.99 of the pixels
match at the right position, under 0.2 at any other). Passes in a window =
(later position - earlier position) mod 2000, one pixel a pass (a window is
far shorter than the 2000 passes of a whole turn of the strip); passes per
second = that / the time between the two pictures.

The time of a picture comes from the clock beside the capture: natively
time.monotonic() around the X server's GetImage (its middle); in the browser
performance.now() in the very script that reads the canvas with
getImageData (the page runs nothing else meanwhile, so the canvas holds one
pass throughout). The browser's reading blocks the page for a few
milliseconds: a window's first picture is timed after its reading, its last
one before, so that this stall falls outside the window.

The ship is left where it starts and never shoots. A window counts only
when
  - the score and level labels did not change in it: no enemy rammed the
    ship (its explosion stops the game for three frame delays, and ramming
    scores) and no level-up came (a stop of 200 frame delays); without
    shots there is no other explosion;
  - the game still ran after it: the background moved after its last
    picture. Every enemy that gets through costs a hull unit, without a
    stop; the third ends the game (after 7 to 17 s without shooting), and
    the game-over screen stands still; a game that ended stays ended;
  - it ended before 18.5 s of play (the first level-up comes at 20 s; a
    held game's seconds do not count).

--timers wraps the page's setTimeout before its scripts run (the game's
pauses are emscripten_sleep, a setTimeout) and reports for the 7 ms pauses
how late their timers fired and how long the page then ran until it asked
for the next pause: the browser's pass = 7 ms + the one + the other.

Prints every window (passes, seconds, passes per second, the other side's
CPU use meanwhile, the load average), the medians and the ratio browser /
native; exits with 1 when the ratio lies outside 0.95 .. 1.05 and with 2
when too few windows counted.

  PYTHONPATH=tests/e2e /usr/bin/python3 bench/measure_web_passes.py
      [--windows 8] [--per-game 2] [--window 2.5] [--build build-dev]
      [--site build-web] [--max-rounds 12] [--timers] [--verbose]
"""

import argparse
import base64
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import harness  # noqa: E402
from cdp import Browser, Server, Timeout, wait_until  # noqa: E402

PERIOD = 2000             # the background strip repeats every 2000 pixels
STEP = 1                  # pixels the background moves in one pass
FIELD = (17, 17)          # the playfield in the game window (inside its frame)
FIELD_W, FIELD_H = 567, 343
PANEL = (640, 56, 73, 89)  # the score and the level labels in the game window
WEB_WINDOW = (104, 91)    # the game window in the browser's 823 x 468 scene
ROWS = np.arange(0, FIELD_H, 3)
COLS = np.arange(0, FIELD_W, 7)
LEVEL_UP = 18.5           # seconds into a game by which a window must end
MATCH_MIN = 0.6           # share of sampled pixels equal to the strip's


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def read_png(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3)


def pack(rgb):
    rgb = rgb.astype(np.uint32)
    return (rgb[..., 0] << 16) | (rgb[..., 1] << 8) | rgb[..., 2]


class Locator:
    """Finds the scroll position of a sampled playfield on the strip."""

    def __init__(self, strip):
        if strip.shape[1] != PERIOD or strip.shape[0] < FIELD_H:
            raise SystemExit("unexpected background strip %s" % (strip.shape,))
        self.columns = pack(strip[ROWS]).T.copy()       # strip column -> its sampled rows
        self.at = (np.arange(PERIOD)[:, None] + COLS[None, :]) % PERIOD
        self.k = np.arange(len(COLS))[None, :]

    def locate(self, grid):
        """(position, share of equal pixels there, the best share elsewhere);
        grid: the sampled rows by the sampled columns, RGB."""
        g = pack(grid).T                                  # sampled column -> its rows
        equal = (self.columns[None, :, :] == g[:, None, :]).mean(2)
        score = equal[self.k, self.at].mean(1)
        best = int(score.argmax())
        return best, float(score[best]), float(np.partition(score, -2)[-2])


class Picture:
    timers = None  # the browser's pause timers so far (--timers)

    def __init__(self, start, end, grid, panel, locator):
        self.start, self.end = start, end  # seconds, when the reading began and ended
        self.panel = panel
        self.pos, self.match, self.other = locator.locate(grid)

    @property
    def placed(self):
        return self.match >= MATCH_MIN and self.other < self.match / 2


def process_tree(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            children.setdefault(int(stat[stat.rindex(")") + 2:].split()[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def cpu_seconds(pids):
    """CPU time of the processes, all threads (the scheduler's count in ns)."""
    total = 0
    for pid in pids:
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for tid in tasks:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    return total / 1e9


class Native:
    name = "native"

    def __init__(self, build, locator):
        os.environ["KOMETRIX_BUILD_DIR"] = build
        self.locator = locator
        self.g = harness.Game()
        self.g.start()
        self.gx, self.gy, _, _ = self.g.geometry(self.g.game_window)
        self.g.wait_window("^Hauptmenue$", 20)

    def pids(self):
        return process_tree(self.g.proc.pid) + [self.g.xvfb.proc.pid]

    def picture(self):
        g = self.g
        panel = g.screenshot(self.gx + PANEL[0], self.gy + PANEL[1], PANEL[2], PANEL[3]).data
        t0 = time.monotonic()
        img = g.screenshot(self.gx + FIELD[0], self.gy + FIELD[1], FIELD_W, FIELD_H)
        t1 = time.monotonic()
        field = np.frombuffer(img.data, np.uint8).reshape(FIELD_H, FIELD_W, 3)
        mid = (t0 + t1) / 2
        return Picture(mid, mid, field[ROWS][:, COLS], panel, self.locator)

    def press(self, key):
        self.g.wait_focus(self.g.game_window)
        self.g.key(key)

    def to_game(self):
        self.g.wait_window("^Hauptmenue$", 10)
        self.g.key("Return")
        self.g.wait_gone("^Hauptmenue$")
        self.g.wait_focus(self.g.game_window)

    def over_or_title(self):
        """"over" on the game-over screen, "title" on the title, else None."""
        if not self.g.window_gone("^Hauptmenue$"):
            return "title"
        return "over" if self.g.game_over_shown() else None

    def to_title(self):
        self.g.key("Return")
        self.g.wait_window("^Hauptmenue$", 10)

    def close(self):
        self.g.close()


# The page's side: one reading of the canvas, timed by the page's clock.
PICTURE_JS = r"""
(() => {
  const c = document.getElementById('canvas').getContext('2d');
  const t0 = performance.now();
  const f = c.getImageData(%(fx)d, %(fy)d, %(fw)d, %(fh)d).data;
  const p = c.getImageData(%(px)d, %(py)d, %(pw)d, %(ph)d).data;
  const t1 = performance.now();
  const rows = %(rows)s, cols = %(cols)s;
  const out = new Uint8Array(rows.length * cols.length * 3);
  let k = 0;
  for (const y of rows) for (const x of cols) {
    const i = (y * %(fw)d + x) * 4;
    out[k++] = f[i]; out[k++] = f[i + 1]; out[k++] = f[i + 2];
  }
  let s = '';
  for (let i = 0; i < out.length; i += 8192) s += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
  let h = 0;
  for (let i = 0; i < p.length; i++) h = (h * 31 + p[i]) %% 2147483647;
  const tm = window.kometrixTimers;
  return [t0, t1, btoa(s), h, tm ? [tm.n, tm.late, tm.works, tm.work] : null];
})()
"""

# With --timers, before the page's own scripts: every pause of 7 ms the game
# asks for (emscripten_sleep is a setTimeout) is timed, as how late its
# timer fired and how long the page then ran until it asked for the next.
TIMERS_JS = r"""
(() => {
  const plain = window.setTimeout.bind(window);
  const k = window.kometrixTimers = {n: 0, late: 0, works: 0, work: 0, fired: -1};
  window.setTimeout = function (fn, ms, ...rest) {
    if (ms !== 7 || typeof fn !== 'function') return plain(fn, ms, ...rest);
    const asked = performance.now();
    if (k.fired >= 0) { k.works++; k.work += asked - k.fired; k.fired = -1; }
    return plain(function () {
      const now = performance.now();
      k.n++; k.late += now - asked - 7;
      k.fired = now;
      return fn.apply(this, arguments);
    }, ms, ...rest);
  };
})();
"""

MENU_LIT = ("(() => { const d = document.getElementById('canvas').getContext('2d')"
            ".getImageData(0, 0, 100, 80).data; for (let i = 0; i < d.length; i += 4)"
            " if (d[i] || d[i + 1] || d[i + 2]) return true; return false; })()")

# "Das wars Commander" at (200, 150) of the playfield, in the texts' colour.
GAME_OVER_JS = r"""
(() => {
  const d = document.getElementById('canvas').getContext('2d').getImageData(%d, %d, 280, 40).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4)
    if (Math.abs(d[i] - 143) < 12 && Math.abs(d[i + 1] - 128) < 12 && Math.abs(d[i + 2] - 223) < 12) n++;
  return n >= 40;
})()
"""


class Web:
    name = "browser"

    def __init__(self, site, locator, timers=False):
        self.locator = locator
        self.server = Server(site, free_port())
        self.browser = Browser(free_port(), 1280, 800, lifetime=3600)
        b = self.browser
        if timers:
            b.call("Page.addScriptToEvaluateOnNewDocument", {"source": TIMERS_JS})
        b.navigate(self.server.url)
        b.wait_for("the page's start gate", "window.kometrixPage && kometrixPage.state == 'gate'", 90)
        b.click(640, 300)
        b.wait_for("the gate to open", "kometrixPage.state == 'running'", 10)
        b.wait_for("the title's menu", MENU_LIT, 20)
        if b.evaluate("kometrixPage.scale") != 1:
            raise SystemExit("the browser's canvas is not at scale 1")
        wx, wy = WEB_WINDOW
        self.picture_js = PICTURE_JS % {
            "fx": wx + FIELD[0], "fy": wy + FIELD[1], "fw": FIELD_W, "fh": FIELD_H,
            "px": wx + PANEL[0], "py": wy + PANEL[1], "pw": PANEL[2], "ph": PANEL[3],
            "rows": "[" + ",".join(map(str, ROWS)) + "]", "cols": "[" + ",".join(map(str, COLS)) + "]"}
        self.game_over_js = GAME_OVER_JS % (wx + FIELD[0] + 200, wy + FIELD[1] + 150)
        self.reads = []  # how long each reading held the page, ms

    def pids(self):
        return process_tree(self.browser.proc.pid)

    def picture(self):
        t0, t1, data, panel, timers = self.browser.evaluate(self.picture_js)
        self.reads.append(t1 - t0)
        grid = np.frombuffer(base64.b64decode(data), np.uint8).reshape(len(ROWS), len(COLS), 3)
        p = Picture(t0 / 1000, t1 / 1000, grid, panel, self.locator)
        p.timers = timers
        return p

    def press(self, key):
        self.browser.press({"Escape": "Escape", "p": "p", "Return": "Enter"}[key])

    def to_game(self):
        b = self.browser
        b.wait_for("the title's menu", MENU_LIT, 10)
        b.press("Enter")
        b.wait_for("a game (the menu gone)", "!" + MENU_LIT, 10)

    def over_or_title(self):
        return self.browser.evaluate("%s ? 'title' : %s ? 'over' : null" % (MENU_LIT, self.game_over_js))

    def to_title(self):
        self.browser.press("Enter")
        self.browser.wait_for("the title's menu", MENU_LIT, 10)

    def close(self):
        try:
            self.browser.close()
        finally:
            self.server.close()


def moved_after(side, picture, timeout=1.0):
    """Whether the background moves on after this picture (the game runs)."""
    try:
        return wait_until("the background to move", lambda: side.picture().pos != picture.pos, timeout, 0.05)
    except Timeout:
        return False


def wait_still(side, what, timeout=5.0):
    """Waits until two pictures a tenth of a second apart show the same
    scroll position; the later one."""
    last = [side.picture()]

    def still():
        now = side.picture()
        same = now.pos == last[0].pos
        last[0] = now
        return now if same else None
    return wait_until(what, still, timeout, 0.1)


class Game:
    """The game a side plays in its turns: started, then held with P while
    the other side is measured (a held game neither moves nor counts its
    seconds to the next level), let go with P for its turn."""

    def __init__(self, side):
        self.side = side
        self.played = 0.0  # seconds the game has run before its hold

    def start(self):
        side = self.side
        side.to_game()
        began = time.monotonic()
        first = side.picture()
        if not first.placed:
            raise SystemExit("%s: the playfield does not show the background strip (%.2f)"
                             % (side.name, first.match))
        if not moved_after(side, first, 5):
            raise SystemExit("%s: the game's background does not move" % side.name)
        side.press("p")
        wait_still(side, "%s: the game held" % side.name)
        self.played = time.monotonic() - began

    def go_on(self):
        side = self.side
        held = side.picture()
        side.press("p")
        if not moved_after(side, held, 5):
            raise SystemExit("%s: P did not let the game go on" % side.name)
        return time.monotonic()

    def end(self, over):
        """Escape (unless the game has ended by itself), the game-over
        screen, Return: the title."""
        side = self.side
        if not over:
            side.press("Escape")
        # An Escape on the game-over screen leaves it for the title at once.
        where = wait_until("%s: the game-over screen" % side.name, side.over_or_title, 10)
        if where == "over":
            side.to_title()


def turn(game, other, windows, seconds, verbose):
    """One turn of a side: its held game goes on for `windows` windows of
    `seconds`, then ends, and a new one is started and held. Its windows as
    (passes, seconds, rate, the other side's CPU share) or (None, reason)."""
    side = game.side
    resumed = game.go_on()
    played = game.played - resumed  # + time.monotonic(): seconds into the game
    pictures = [side.picture()]
    marks = [(time.monotonic(), cpu_seconds(other.pids()))]
    for i in range(windows):
        time.sleep(max(0.0, seconds - (time.monotonic() - marks[-1][0])))
        pictures.append(side.picture())
        marks.append((time.monotonic(), cpu_seconds(other.pids())))
        if pictures[-1].pos == pictures[-2].pos:
            break  # the game-over screen stands
    # Whether the game still ran after each picture: the next one moved (a
    # game that has ended stays ended); after the last, a look more.
    ran_on = [b.pos != a.pos for a, b in zip(pictures, pictures[1:])]
    ran_on.append(ran_on[-1] and moved_after(side, pictures[-1]))
    if verbose:
        for p, m in zip(pictures, marks):
            print("    %s picture at %.3f-%.3f: position %d (%.3f equal, %.3f elsewhere), panel %s, "
                  "%.1f s into the game" % (side.name, p.start, p.end, p.pos, p.match, p.other,
                                            hash(p.panel) % 10000, played + m[0]))
    results = []
    for i in range(len(pictures) - 1):
        a, b = pictures[i], pictures[i + 1]
        span = b.start - a.end
        busy = (marks[i + 1][1] - marks[i][1]) / (marks[i + 1][0] - marks[i][0])
        if not (a.placed and b.placed):
            results.append((None, "not placed on the strip (%.2f, %.2f)" % (a.match, b.match)))
        elif not ran_on[i + 1]:
            results.append((None, "the game ended in it"))
        elif a.panel != b.panel:
            results.append((None, "score or level changed (an enemy rammed the ship)"))
        elif played + marks[i + 1][0] > LEVEL_UP:
            results.append((None, "too late in the game"))
        else:
            passes = (b.pos - a.pos) % PERIOD // STEP
            timers = None
            if a.timers and b.timers and b.timers[0] > a.timers[0] and b.timers[2] > a.timers[2]:
                timers = ((b.timers[1] - a.timers[1]) / (b.timers[0] - a.timers[0]),
                          (b.timers[3] - a.timers[3]) / (b.timers[2] - a.timers[2]))
            results.append((passes, span, passes / span, busy, timers))
    game.end(not ran_on[-1])
    game.start()
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build-dev"),
                    help="folder with the native kometrix, Sound/ and export_art")
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web"), help="the browser build's folder")
    ap.add_argument("--windows", type=int, default=8, help="windows to count on each side")
    ap.add_argument("--per-game", type=int, default=2, help="windows in one game")
    ap.add_argument("--window", type=float, default=2.5, help="seconds of a window")
    ap.add_argument("--max-rounds", type=int, default=12)
    ap.add_argument("--timers", action="store_true",
                    help="time the browser's pauses (a wrapper around the page's setTimeout)")
    ap.add_argument("--verbose", action="store_true", help="every picture's place on the strip")
    args = ap.parse_args()
    if args.window * args.per_game + 4 > LEVEL_UP:
        ap.error("the windows of one game must end well before its first level-up")

    with tempfile.TemporaryDirectory(prefix="kometrix-art-") as art:
        subprocess.run([os.path.join(args.build, "export_art"), art], check=True, capture_output=True,
                       timeout=120)
        locator = Locator(read_png(os.path.join(art, "HGRUND1.png")))

    harness.adopt_orphans()
    print("load average at the start: %s" % load_average(), flush=True)
    native = web = None
    rates = {"native": [], "browser": []}
    late, work = [], []
    try:
        native = Native(args.build, locator)
        web = Web(args.site, locator, args.timers)
        games = [Game(native), Game(web)]
        for game in games:
            game.start()
        for rnd in range(args.max_rounds):
            if all(len(r) >= args.windows for r in rates.values()):
                break
            for game in (games if rnd % 2 == 0 else games[::-1]):
                side = game.side
                other = web if side is native else native
                if len(rates[side.name]) >= args.windows:
                    continue
                for r in turn(game, other, args.per_game, args.window, args.verbose):
                    if r[0] is None:
                        print("round %d %-7s  window left out: %s" % (rnd + 1, side.name, r[1]), flush=True)
                    else:
                        passes, span, rate, busy, timers = r
                        rates[side.name].append(rate)
                        print("round %d %-7s  %4d passes in %.3f s = %6.2f passes/s  "
                              "(the other side meanwhile: %3.0f %% of a core; load %s)"
                              % (rnd + 1, side.name, passes, span, rate, 100 * busy, load_average()),
                              flush=True)
                        if timers:
                            late.append(timers[0])
                            work.append(timers[1])
                            print("      the 7 ms timer fired %.2f ms late; the page then ran %.2f ms "
                                  "until the next pause" % timers, flush=True)
        reads = sorted(web.reads)
    finally:
        for side in (web, native):
            if side:
                side.close()
        harness.reap()

    print()
    print("load average at the end: %s" % load_average())
    print("the browser's reading of the canvas held the page %.1f ms (median), %.1f ms at most"
          % (statistics.median(reads), reads[-1]))
    if late:
        print("the browser's 7 ms pauses: the timer fired %.2f ms late, the page ran %.2f ms until the "
              "next pause (medians of the windows)" % (statistics.median(late), statistics.median(work)))
    medians = {}
    for name in ("native", "browser"):
        r = rates[name]
        if not r:
            print("%-7s  no window counted" % name)
            continue
        medians[name] = statistics.median(r)
        print("%-7s  passes/s: %s  median %.2f (%.2f ms a pass), %d windows"
              % (name, " ".join("%.2f" % v for v in r), medians[name], 1000 / medians[name], len(r)))
    if len(medians) < 2 or any(len(r) < min(3, args.windows) for r in rates.values()):
        print("too few windows counted")
        return 2
    ratio = medians["browser"] / medians["native"]
    ok = 0.95 <= ratio <= 1.05
    print("ratio browser / native: %.4f  (%s 0.95 .. 1.05)" % (ratio, "within" if ok else "OUTSIDE"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
