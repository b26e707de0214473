#!/usr/bin/env python3
"""Figures of the real kometrix binary under Xvfb.

Over several runs (each with its own X server and its own copy of the
program folder) this measures

  (a) the time from exec to the first non-black frame of the playfield (the
      game window as first shown, its playfield still blank white), and to
      the first title frame (background, ship and texts drawn),
  (b) resident memory (VmRSS, and PSS from smaps_rollup) after ten seconds
      on the title screen,
  (c) CPU use in percent of one core (utime + stime of all threads, from
      /proc/<pid>/stat) over a ten-second window on the title screen and
      during play (Return, Space held, the arrow keys moving the ship),

and prints median, min and max of each, then a markdown table.

Needs Python 3 (standard library only), Xvfb and xdotool; ImageMagick's
`import` only with --poller import.

How the first frame is seen: the default poller speaks the X protocol
itself over the server's Unix socket and sends GetImage for the playfield
region, sleeping --poll-gap (10 ms) between polls. The time reported is
when the first reply showing the frame arrived: an upper bound, late by at
most one poll interval (the median interval is printed with each run,
about 12 ms). Polling back to back would give 1 to 5 ms resolution but
distorts what it measures: the X server is single-threaded and serves
our stream of GetImage requests between the game's own requests, and on a
two-core machine this script then takes a core from the starting game;
the game's first frame came 100 ms and more later that way. With 10 ms
gaps the distortion is within the run-to-run spread (checked with
--timeline, which needs no polling at all). `--poller import` runs
`import -window root -crop ...` in a loop instead: one ImageMagick start
per poll, far coarser.

--timeline measures the start-up without looking at the screen: a small
library (compiled here with cc and preloaded into the game only) records
when the game calls SDL_Init, opens the audio, creates its windows, loads
music and hands frames to the window system; the script prints the median
time of each step after exec. The gaps between the steps are the game's own
work (painting the pictures, composing the windows).

--peer NAME (default starfighter, when installed) times another game in
every run from exec to its first lit pixel anywhere on the screen, right
after our own run, as a yardstick for the first frame.

--frames plays start-up -> title -> a short game -> game over -> title with
the same preloaded library, once with the background music off and once
switched on in the options, and prints the longest gap between two
presentations of the game window in each phase: what a player sees as a
hitch.

--music-lock plays the same course with the music on and times, with the
same library, every lock the game thread asks for and finds held by another
thread: at game start and at title entry CloseMidi and PlayMidi take the
music lock, which the audio thread holds while it renders the synthesizer,
and an effect takes the audio device's lock, which SDL holds around the
whole audio callback. It prints the longest wait per phase and who held the
lock (goal: no wait over 2 ms).

Usage:
  bench/measure_binary.py [--build DIR] [--runs 5] [--audio dummy|disk]
                          [--poller x11|import] [--poll-gap MS] [--peer NAME]
                          [--json FILE]
  bench/measure_binary.py --timeline [--runs 5] [--audio dummy|disk]
  bench/measure_binary.py --frames [--runs 5] [--audio dummy|disk]
  bench/measure_binary.py --music-lock [--runs 20] [--audio dummy|disk]
"""

import argparse
import json
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 1024  # the harness's X server screen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402  (the end-to-end tests' X server and helpers)
# The game window (719 x 377) stands centred on the display; its playfield's
# inner area (567 x 343) starts at (17, 17) inside it.
GAME_W, GAME_H = 719, 377
GAME_X, GAME_Y = 281, 323  # centred in twips; checked against xwininfo in every run
FIELD_DX, FIELD_DY, FIELD_W, FIELD_H = 17, 17, 567, 343
# The main menu floats over the game window's top-left corner, reaching 208
# pixels right of the game window's left edge and 182 below its top: the
# first frame is looked for in the part of the playfield it never covers.
MENU_RIGHT = 208
TEXT = (143, 128, 223)  # the colour of texts printed into the playfield

GOALS = {
    "first_frame_ms": ("<", 100.0),
    "title_frame_ms": ("<", 150.0),
    "title_rss_mib": ("<", 40.0),
    "title_cpu_pct": ("<", 2.5),
    "play_cpu_pct": ("<", 3.0),
    "peer_ratio_pct": ("<=", 25.0),
}


class MeasureError(RuntimeError):
    pass


# --- the X server ---------------------------------------------------------------

class Xvfb(harness.Xvfb):
    """The end-to-end tests' X server, with a black root window (-br) so
    that the first frame stands out against it.

    An X server with no client left resets itself: it drops its resources
    and compiles its keymap anew (some 50 ms on this machine). The set-up
    (`xset`) is such a client, so a program started right after it would
    wait for that reset inside its own connection, ours and the peer's
    alike. A desktop's X server never resets while its window manager is
    connected, so by default the server is told not to (-noreset);
    --server-reset measures the old way."""

    reset = False

    def __init__(self, screen="%dx%d" % (SCREEN_W, SCREEN_H), wm=None):
        try:
            super().__init__(extra_args=("-br",) if Xvfb.reset else ("-br", "-noreset"), screen=screen, wm=wm)
        except harness.E2EError as e:
            raise MeasureError(str(e)) from e


class X11Poller(harness.XImages):
    """A minimal X client (connection setup and GetImage, the end-to-end
    tests' own) that looks at regions of the screen."""

    def look(self, x, y, w, h):
        """(any pixel non-black, share of pure white pixels) of the region."""
        data = bytearray(self.get_image(x, y, w, h))
        data[3::4] = bytes(len(data) // 4)  # the pad byte is no colour
        # With the pad bytes zero, this pattern can only match a whole pixel.
        white = data.count(b"\xff\xff\xff\x00")
        return data.count(0) != len(data), white / (w * h)

    def any_lit(self, rows):
        """Whether any pixel of these whole screen rows is not black (one
        GetImage a row, sent together)."""
        for y in rows:
            self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, 0, y, self.width, 1, 0xFFFFFFFF))
        lit = False
        for _ in rows:
            data = bytearray(self.reply()[1])
            data[3::4] = bytes(len(data) // 4)
            lit = lit or data.count(0) != len(data)
        return lit


class ImportPoller:
    """The same question answered by ImageMagick's import, one process a poll."""

    def __init__(self, env):
        self.env = env

    def look(self, x, y, w, h):
        # Grey levels: 0 is black, 255 pure white (a very dark colour may
        # round to 0 here; the X poller has no such blur).
        r = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                            "-colorspace", "Gray", "-depth", "8", "gray:-"], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
        if r.returncode != 0 or len(r.stdout) != w * h:
            return False, 0.0
        return r.stdout.count(0) != len(r.stdout), r.stdout.count(255) / (w * h)

    def close(self):
        pass


# --- /proc ------------------------------------------------------------------------

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of the whole process (all its threads), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # fields 14 and 15 of stat(5)


def cpu_by_thread(pid):
    """Seconds of CPU per thread group: the main thread, SDL's audio thread
    (mixing and, on the title, the MIDI synthesizer) and the rest."""
    out = {"main": 0.0, "audio": 0.0, "other": 0.0}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                stat = f.read()
        except OSError:
            continue  # the thread ended meanwhile
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        secs = (int(fields[11]) + int(fields[12])) / CLK_TCK
        kind = "main" if int(tid) == pid else "audio" if name.startswith("SDLAudio") else "other"
        out[kind] += secs
    return out


def memory_kib(pid):
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                out["rss"] = int(line.split()[1])
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("Pss", "Private_Clean", "Private_Dirty"):
                out[key] = int(line.split()[1])
    out["private"] = out.pop("Private_Clean", 0) + out.pop("Private_Dirty", 0)
    out["pss"] = out.pop("Pss")
    return out


def load_average():
    with open("/proc/loadavg") as f:
        return tuple(float(v) for v in f.read().split()[:3])


# --- one run ----------------------------------------------------------------------

def xdotool(env, *args, check=True):
    return subprocess.run(["xdotool"] + list(args), env=env, check=check, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=20)


def cpu_percent_over(pid, seconds, during=None):
    """Percent of one core used by pid over `seconds` of wall time, in all
    and per thread group; `during` is called repeatedly until the time is up
    (it drives the keys)."""
    c0, k0, t0 = cpu_seconds(pid), cpu_by_thread(pid), time.monotonic()
    end = t0 + seconds
    while time.monotonic() < end:
        if during:
            during(end)
        else:
            time.sleep(min(0.2, max(0.0, end - time.monotonic())))
    c1, k1, t1 = cpu_seconds(pid), cpu_by_thread(pid), time.monotonic()
    split = {kind: 100.0 * (k1[kind] - k0[kind]) / (t1 - t0) for kind in k1}
    return 100.0 * (c1 - c0) / (t1 - t0), split


def one_run(args, run_index):
    result = {"run": run_index, "load_before": load_average()}
    xvfb = Xvfb()
    folder = tempfile.mkdtemp(prefix="kometrix-measure-")
    proc = None
    poller = None
    stderr = None
    try:
        shutil.copy2(os.path.join(args.build, "kometrix"), folder)
        shutil.copytree(os.path.join(args.build, "Sound"), os.path.join(folder, "Sound"))
        env = dict(os.environ)
        env["DISPLAY"] = xvfb.display
        env["SDL_AUDIODRIVER"] = args.audio
        env["SDL_DISKAUDIOFILE"] = os.path.join(folder, "audio.raw")
        env["HOME"] = folder
        env.pop("XDG_DATA_HOME", None)

        poller = X11Poller(xvfb.number) if args.poller == "x11" else ImportPoller(env)
        fx, fy = GAME_X + FIELD_DX, GAME_Y + FIELD_DY
        # The strip of the playfield right of the menu window.
        rx, ry, rw, rh = GAME_X + MENU_RIGHT + 1, fy, fx + FIELD_W - (GAME_X + MENU_RIGHT + 1), FIELD_H
        if poller.look(rx, ry, rw, rh)[0]:
            raise MeasureError("the empty screen is not black")

        stderr = open(os.path.join(folder, "stderr.txt"), "w")
        t0 = time.monotonic()
        proc = subprocess.Popen([os.path.join(folder, "kometrix")], env=env, cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr)
        # The first frame is the game window as it is first shown, its
        # playfield still the picture box's blank white; the title frame is
        # the first one with the title's picture in it (less than half of
        # the region white).
        polls = [t0]
        first = title = None
        while time.monotonic() - t0 < 10.0:
            non_black, white = poller.look(rx, ry, rw, rh)
            now = time.monotonic()
            polls.append(now)
            if non_black and first is None:
                first = now
            if non_black and white < 0.5:
                title = now
                break
            if proc.poll() is not None:
                raise MeasureError("kometrix exited with %s" % proc.returncode)
            if args.poll_gap > 0:
                time.sleep(args.poll_gap / 1000.0)
        if first is None or title is None:
            raise MeasureError("no frame within 10 s")
        intervals = [b - a for a, b in zip(polls[1:], polls[2:])] or [polls[-1] - polls[0]]
        result["first_frame_ms"] = 1000.0 * (first - t0)
        result["title_frame_ms"] = 1000.0 * (title - t0)
        result["poll_interval_ms"] = 1000.0 * statistics.median(intervals)
        result["polls"] = len(polls) - 1

        # The window is where the region above assumed it.
        deadline = time.monotonic() + 10
        game = None
        while game is None and time.monotonic() < deadline:
            game = harness.visible_window(env, "^Kometrix$")
            if game is None:
                time.sleep(0.05)
        if game is None:
            raise MeasureError("no visible window named Kometrix")
        geo = harness.window_geometry(env, game)
        if abs(geo[0] - GAME_X) > 1 or abs(geo[1] - GAME_Y) > 1 or geo[2:] != (GAME_W, GAME_H):
            raise MeasureError("game window at %s, not %s" % (geo, (GAME_X, GAME_Y, GAME_W, GAME_H)))

        # (b) memory after ten seconds on the title screen.
        time.sleep(max(0.0, first + args.settle - time.monotonic()))
        mem = memory_kib(proc.pid)
        result["title_rss_mib"] = mem["rss"] / 1024.0
        result["title_pss_mib"] = mem["pss"] / 1024.0
        result["title_private_mib"] = mem["private"] / 1024.0

        # (c) CPU on the title screen; the X server's share beside it.
        x0 = cpu_seconds(xvfb.proc.pid)
        tx = time.monotonic()
        result["title_cpu_pct"], split = cpu_percent_over(proc.pid, args.window)
        result["title_cpu_main_pct"], result["title_cpu_audio_pct"] = split["main"], split["audio"]
        result["title_xvfb_cpu_pct"] = 100.0 * (cpu_seconds(xvfb.proc.pid) - x0) / (time.monotonic() - tx)

        # ... and during play: Return starts a game, Space held fires, the
        # arrow keys fly the ship up and down and a little sideways.
        xdotool(env, "keydown", "Return")
        time.sleep(0.1)
        xdotool(env, "keyup", "Return")
        deadline = time.monotonic() + 5
        while harness.visible_window(env, "^Hauptmenue$") is not None:
            if time.monotonic() > deadline:
                raise MeasureError("the game did not start on Return")
            time.sleep(0.05)
        time.sleep(0.2)
        xdotool(env, "keydown", "space")
        moves = ["Up", "Right", "Down", "Down", "Left", "Up"]
        step = [0]

        def fly(end):
            key = moves[step[0] % len(moves)]
            step[0] += 1
            xdotool(env, "keydown", key)
            time.sleep(max(0.0, min(0.4, end - time.monotonic())))
            xdotool(env, "keyup", key)

        x0 = cpu_seconds(xvfb.proc.pid)
        tx = time.monotonic()
        result["play_cpu_pct"], split = cpu_percent_over(proc.pid, args.window, during=fly)
        result["play_cpu_main_pct"], result["play_cpu_audio_pct"] = split["main"], split["audio"]
        result["play_xvfb_cpu_pct"] = 100.0 * (cpu_seconds(xvfb.proc.pid) - x0) / (time.monotonic() - tx)
        xdotool(env, "keyup", "space")
        result["play_mem_rss_mib"] = memory_kib(proc.pid)["rss"] / 1024.0
        # Did the game last the whole window? The game-over text would stand
        # at (200, 150) in the playfield.
        result["game_over_seen"] = game_over_shown(env, fx, fy)
        if proc.poll() is not None:
            raise MeasureError("kometrix exited during the run with %s" % proc.returncode)
        result["load_after"] = load_average()
        return result
    finally:
        if poller:
            poller.close()
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
            proc.wait(5)
        if stderr:
            stderr.close()
        xvfb.stop()
        shutil.rmtree(folder, ignore_errors=True)


def game_over_shown(env, fx, fy):
    r = subprocess.run(["import", "-window", "root", "-crop", "280x40+%d+%d" % (fx + 200, fy + 150),
                        "-depth", "8", "rgb:-"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       timeout=20)
    if r.returncode != 0:
        return None
    d = r.stdout
    n = sum(1 for k in range(0, len(d) - 2, 3)
            if abs(d[k] - TEXT[0]) < 12 and abs(d[k + 1] - TEXT[1]) < 12 and abs(d[k + 2] - TEXT[2]) < 12)
    return n >= 40


# --- a peer beside the game -------------------------------------------------------

PEER_ROWS = range(8, SCREEN_H, 16)  # every 16th row of the screen


def first_lit(poller, proc, t0, rows, poll_gap_ms, limit=10.0):
    """Milliseconds from t0 (the exec) to the first look that finds a pixel
    that is not black in these screen rows; None when the program ends or
    nothing shows within `limit` seconds."""
    while time.monotonic() - t0 < limit:
        if poller.any_lit(rows):
            return 1000.0 * (time.monotonic() - t0)
        if proc.poll() is not None:
            return None
        time.sleep(poll_gap_ms / 1000.0)
    return None


def peer_first_frame(args, command):
    """Exec to the first lit pixel anywhere on the screen (every 16th row
    looked at, 10 ms between looks) for another program, under the same
    kind of X server and audio driver; None when it shows nothing in 10 s."""
    xvfb = Xvfb()
    home = tempfile.mkdtemp(prefix="kometrix-peer-")
    proc = None
    poller = None
    try:
        env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER=args.audio, HOME=home)
        env.pop("XDG_DATA_HOME", None)
        poller = X11Poller(xvfb.number)
        if poller.any_lit(PEER_ROWS):
            raise MeasureError("the empty screen is not black")
        t0 = time.monotonic()
        proc = subprocess.Popen(command, env=env, cwd=home, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return first_lit(poller, proc, t0, PEER_ROWS, args.poll_gap)
    finally:
        if poller:
            poller.close()
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait(5)
        xvfb.stop()
        shutil.rmtree(home, ignore_errors=True)


# --- the start-up timeline --------------------------------------------------------

# Preloaded into the game: each wrapped call appends "start end name" (CLOCK_MONOTONIC
# seconds, the clock of time.monotonic()) to the file named by
# KOMETRIX_TIMELINE. The constructor's line marks the end of loading the
# shared libraries (and of their own constructors), just before main.
TIMELINE_SOURCE = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;
typedef struct SDL_RWops SDL_RWops;
typedef struct TTF_Font TTF_Font;
static FILE* out;
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static void note_on(const char* what, double a, double b, const void* window) {
    if (!out) { const char* p = getenv("KOMETRIX_TIMELINE"); out = fopen(p ? p : "/dev/null", "w"); }
    if (out) { fprintf(out, "%.6f %.6f %s %p\n", a, b, what, window); fflush(out); }
}
static void note(const char* what, double a, double b) { note_on(what, a, b, NULL); }
#include <errno.h>
#include <string.h>
__attribute__((constructor)) static void loaded(void) {
    /* Only the game writes: tools started with the same environment keep quiet. */
    if (strcmp(program_invocation_short_name, "kometrix") != 0) { out = fopen("/dev/null", "w"); return; }
    double t = now(); note("main", t, t);
}
#define WRAP(ret, name, params, args) \
    ret name params { static ret(*real) params; if (!real) real = (ret(*) params)dlsym(RTLD_NEXT, #name); \
                      double t_ = now(); ret r_ = real args; note(#name, t_, now()); return r_; }
WRAP(int, SDL_Init, (uint32_t f), (f))
WRAP(int, TTF_Init, (void), ())
WRAP(uint32_t, SDL_OpenAudioDevice, (const char* d, int c, const void* w, void* h, int a), (d, c, w, h, a))
WRAP(TTF_Font*, TTF_OpenFontRW, (SDL_RWops* s, int f, int p), (s, f, p))
/* The music synthesizer's library, loaded by the music worker when the
   first piece is asked for (SDL loads libraries of its own this way too:
   only this one is noted). */
void* dlopen(const char* f, int m) {
    static void* (*real)(const char*, int);
    if (!real) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    double t_ = now(); void* r_ = real(f, m);
    if (f && strstr(f, "fluidsynth")) note("synthesizer_loaded", t_, now());
    return r_;
}
/* These two also name the window: the frame-gap figure follows the game
   window's presentations (the first window made is the game window). */
SDL_Window* SDL_CreateWindow(const char* t, int x, int y, int w, int h, uint32_t f) {
    static SDL_Window* (*real)(const char*, int, int, int, int, uint32_t);
    if (!real) real = (SDL_Window* (*)(const char*, int, int, int, int, uint32_t))dlsym(RTLD_NEXT, "SDL_CreateWindow");
    double t_ = now(); SDL_Window* r_ = real(t, x, y, w, h, f); note_on("SDL_CreateWindow", t_, now(), r_); return r_;
}
int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* r, int n) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    double t_ = now(); int r_ = real(w, r, n); note_on("SDL_UpdateWindowSurfaceRects", t_, now(), w); return r_;
}
"""

# What each step is, in the order the game takes them.
TIMELINE_STEPS = [
    ("main", "shared libraries loaded, main() entered"),
    ("SDL_Init", "SDL_Init (X connection, video, events)"),
    ("TTF_Init", "TTF_Init"),
    ("SDL_OpenAudioDevice", "audio device opened"),
    ("SDL_CreateWindow#1", "first window created (the pictures are painted before it)"),
    ("SDL_CreateWindow#5", "last of the five windows created"),
    ("SDL_UpdateWindowSurfaceRects#1", "game window first shown (blank playfield)"),
    ("synthesizer_loaded#1", "synthesizer library loaded (music worker, beside the steps here)"),
    ("SDL_UpdateWindowSurfaceRects#2", "menu window shown"),
    ("SDL_UpdateWindowSurfaceRects#3", "first title frame handed to the window system"),
]


# --music-lock adds this to the library: every pthread_mutex_lock of the
# game thread that finds the mutex held is timed, and a wait of over 0.1 ms
# is written as "lock_wait HOLDER:CALLER", HOLDER the name of the thread
# that held the mutex (glibc keeps its id in the mutex; SDL's audio thread
# is "SDLAudioP2", the music worker bears the program's name) and CALLER the
# object that asked for the lock (kometrix: the music lock; libSDL2: the
# audio device's lock, held by SDL around the whole audio callback). A lock
# that is free costs one trylock more.
LOCK_SOURCE = r"""
#include <pthread.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>
extern int __pthread_mutex_lock(pthread_mutex_t*);
extern int __pthread_mutex_trylock(pthread_mutex_t*);
static __thread int is_game_thread = -1;
static void holder_name(int tid, char* name, size_t size) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%d/comm", tid);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    ssize_t n = fd >= 0 ? read(fd, name, size - 1) : -1;
    if (fd >= 0) close(fd);
    if (n <= 0) { snprintf(name, size, "gone"); return; }
    name[n] = 0;
    for (char* c = name; *c; ++c) if (*c == '\n' || *c == ' ' || *c == ':') *c = *c == '\n' ? 0 : '_';
}
extern int __pthread_mutex_unlock(pthread_mutex_t*);
/* Another thread's hold of a lock that the program's own code took (the
   music lock, on the audio thread and the worker): how long the game thread
   would wait for it. Holds of over 0.5 ms are written as "lock_hold". */
static const void* program_base;
static __thread pthread_mutex_t* held;
static __thread double held_since;
static int from_program(const void* caller) {
    Dl_info info;
    if (!dladdr(caller, &info)) return 0;
    if (!program_base && info.dli_fname && strstr(info.dli_fname, "kometrix")) program_base = info.dli_fbase;
    return info.dli_fbase == program_base;
}
int pthread_mutex_unlock(pthread_mutex_t* m) {
    if (m != held || !held) return __pthread_mutex_unlock(m);
    double t = now();
    held = NULL;
    int r = __pthread_mutex_unlock(m);
    if (t - held_since > 0.0005 && out) {
        char name[32];
        holder_name(syscall(SYS_gettid), name, sizeof name);
        fprintf(out, "%.6f %.6f lock_hold %s:kometrix\n", held_since, t, name);
        fflush(out);
    }
    return r;
}
int pthread_mutex_lock(pthread_mutex_t* m) {
    if (is_game_thread < 0) is_game_thread = syscall(SYS_gettid) == getpid();
    if (!is_game_thread && out && !held) {
        int r = __pthread_mutex_lock(m);
        if (r == 0 && from_program(__builtin_return_address(0))) {
            held = m;
            held_since = now();
        }
        return r;
    }
    if (!is_game_thread || !out) return __pthread_mutex_lock(m);
    int r = __pthread_mutex_trylock(m);
    if (r != EBUSY) return r;
    /* The holder's name now, while it holds the mutex (it may end soon
       after); the wait is taken to start before that look-up. */
    double t = now();
    char name[32];
    holder_name(m->__data.__owner, name, sizeof name);
    r = __pthread_mutex_lock(m);
    double t2 = now();
    if (t2 - t > 0.0001) {
        Dl_info info;
        const char* object = dladdr(__builtin_return_address(0), &info) && info.dli_fname ? info.dli_fname : "?";
        const char* base = strrchr(object, '/');
        fprintf(out, "%.6f %.6f lock_wait %s:%s\n", t, t2, name, base ? base + 1 : object);
        fflush(out);
    }
    return r;
}
"""


def build_timeline_library(folder, locks=False):
    source = os.path.join(folder, "timeline.c")
    library = os.path.join(folder, "timeline.so")
    with open(source, "w") as f:
        f.write(TIMELINE_SOURCE)
        if locks:
            f.write(LOCK_SOURCE)
    cc = os.environ.get("CC", "cc")
    subprocess.run([cc, "-O2", "-shared", "-fPIC", "-o", library, source, "-ldl"], check=True)
    return library


def timeline_run(args, library):
    """One start with the library preloaded and nobody looking at the screen:
    the time of each step after exec, in ms, as (start, duration)."""
    xvfb = Xvfb()
    folder = tempfile.mkdtemp(prefix="kometrix-measure-")
    proc = None
    try:
        shutil.copy2(os.path.join(args.build, "kometrix"), folder)
        shutil.copytree(os.path.join(args.build, "Sound"), os.path.join(folder, "Sound"))
        env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER=args.audio, HOME=folder,
                   SDL_DISKAUDIOFILE=os.path.join(folder, "audio.raw"), LD_PRELOAD=library,
                   KOMETRIX_TIMELINE=os.path.join(folder, "timeline.txt"))
        env.pop("XDG_DATA_HOME", None)
        t0 = time.monotonic()
        proc = subprocess.Popen([os.path.join(folder, "kometrix")], env=env, cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        steps = {}
        deadline = t0 + 10
        while "SDL_UpdateWindowSurfaceRects#3" not in steps and time.monotonic() < deadline:
            time.sleep(0.1)
            if proc.poll() is not None:
                raise MeasureError("kometrix exited with %s" % proc.returncode)
            steps = {}
            counts = {}
            try:
                with open(env["KOMETRIX_TIMELINE"]) as f:
                    for line in f:
                        a, b, name = line.split()[:3]
                        counts[name] = counts.get(name, 0) + 1
                        key = name if name in ("main", "SDL_Init", "TTF_Init", "SDL_OpenAudioDevice") else \
                            "%s#%d" % (name, counts[name])
                        steps.setdefault(key, (1000.0 * (float(a) - t0), 1000.0 * (float(b) - float(a))))
            except FileNotFoundError:
                pass
        if "SDL_UpdateWindowSurfaceRects#3" not in steps:
            raise MeasureError("the title frame was not presented within 10 s")
        return steps
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait(5)
        xvfb.stop()
        shutil.rmtree(folder, ignore_errors=True)


def timeline(args):
    work = tempfile.mkdtemp(prefix="kometrix-timeline-")
    try:
        library = build_timeline_library(work)
        runs = []
        for i in range(1, args.runs + 1):
            runs.append(timeline_run(args, library))
            print("timeline run %d done" % i, file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print()
    print("Start-up of %s, %d runs, SDL_AUDIODRIVER=%s, no screen polling; median (min-max) ms after exec"
          % (os.path.join(args.build, "kometrix"), len(runs), args.audio))
    print()
    print("| Step | Starts at (ms) | Takes (ms) |")
    print("|---|---:|---:|")
    for key, label in TIMELINE_STEPS:
        starts = [r[key][0] for r in runs if key in r]
        takes = [r[key][1] for r in runs if key in r]
        if not starts:
            continue
        print("| %s | %.1f (%.1f-%.1f) | %.1f |" % (label, statistics.median(starts), min(starts), max(starts),
                                                  statistics.median(takes)))
    return runs


# --- the frame-gap figure ---------------------------------------------------------

# Options-page controls (left, top, width, height inside their windows).
MAIN_OPTIONS = (88, 72, 109, 29)  # Form3 Label4 "Optionen"
OPT_MUSIC = (48, 88, 105, 25)     # Form4 Check2 "Hintergrundmusik"
OPT_BACK = (110, 208, 95, 29)     # Form4 Label2 "Zurueck"

# The phases of one run, in order, and what each figure covers.
GAP_PHASES = [
    ("title1", "first title (after its first frame)"),
    ("start", "game start (last title frames, first game frames)"),
    ("game", "playing"),
    ("over", "game end and the game-over screen"),
    ("back", "the title entered again (after Return on the game-over screen)"),
]


def frames_run(args, library, music):
    """One start -> title -> game -> game over -> title, with the library
    preloaded: the times of every presentation of the game window, and the
    times the script pressed the keys."""
    g = harness.Game(audio_driver=args.audio, extra_env={"LD_PRELOAD": library})
    timeline_file = os.path.join(g.folder, "timeline.txt")
    g.env["KOMETRIX_TIMELINE"] = timeline_file
    marks = {}
    try:
        marks["exec"] = time.monotonic()
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        time.sleep(1.0)
        if music:
            # Options, "Hintergrundmusik" on, back to the main menu.
            g.click_control(menu, MAIN_OPTIONS)
            opts = g.wait_window("^Optionen$")
            time.sleep(0.3)
            g.click_control(opts, OPT_MUSIC)
            time.sleep(0.3)
            g.click_control(opts, OPT_BACK)
            g.wait_gone("^Optionen$")
            menu = g.wait_window("^Hauptmenue$")
            time.sleep(1.0)
        marks["return"] = time.monotonic()
        g.key("Return", hold=0.1)
        g.wait_gone("^Hauptmenue$")
        time.sleep(2.0)  # short of the first enemy reaching the left edge
        # Escape ends the game, Return leaves the game-over screen, each
        # pressed as a person does (held a tenth of a second); a press the X
        # server gave to no window is made again. No screenshots here: each
        # one holds up the X server, and with it the game's passes, which is
        # just what is being measured; the game-over text is looked for with
        # a plain GetImage, which does not.
        g.wait_focus(g.game_window)
        marks["escape"] = time.monotonic()
        poller = X11Poller(g.xvfb.number)
        try:
            deadline = time.monotonic() + 15
            while g.window_gone("^Hauptmenue$"):
                if time.monotonic() > deadline:
                    raise MeasureError("the title did not come back after the game")
                if over_shown(poller):
                    marks.setdefault("return2", time.monotonic())
                    g.key("Return", hold=0.1)
                else:
                    g.key("Escape", hold=0.1)
                time.sleep(1.0)
        finally:
            poller.close()
        marks["title2"] = time.monotonic()
        time.sleep(2.0)
        marks["end"] = time.monotonic()
        if g.proc.poll() is not None:
            raise MeasureError("kometrix exited with %s" % g.proc.returncode)
        with open(timeline_file) as f:
            lines = [line.split() for line in f]
    finally:
        g.close()
    game_window = next((p[3] for p in lines if p[2] == "SDL_CreateWindow"), None)
    presents = [float(p[1]) for p in lines if p[2] == "SDL_UpdateWindowSurfaceRects" and p[3] == game_window]
    synth = [(float(p[0]), float(p[1])) for p in lines if p[2] == "synthesizer_loaded"]
    return {"marks": marks, "presents": presents, "synthesizer_loads": synth, "lines": lines}


def over_shown(poller):
    """Whether "Das wars Commander" stands at (200, 150) of the playfield."""
    x, y = GAME_X + FIELD_DX + 200, GAME_Y + FIELD_DY + 150
    d = poller.get_image(x, y, 280, 40)  # B, G, R, pad
    n = sum(1 for k in range(0, len(d), 4)
            if abs(d[k + 2] - TEXT[0]) < 12 and abs(d[k + 1] - TEXT[1]) < 12 and abs(d[k] - TEXT[2]) < 12)
    return n >= 40


def longest_gap(presents, start, end):
    """The longest time between two presentations that both fall in [start, end],
    and when it began."""
    inside = [t for t in presents if start <= t <= end]
    best = (0.0, None)
    for a, b in zip(inside, inside[1:]):
        if b - a > best[0]:
            best = (b - a, a)
    return best


def frame_gaps(run):
    """The longest gap of each phase, in ms. Phases are cut at the script's
    key presses; a phase that opens a new screen keeps a few frames before
    its cut, so a stall at the change of screen shows in the phase it opens.
    The first presentation (the game window with its blank playfield) is
    start-up, not title."""
    m, p = run["marks"], run["presents"]
    cuts = {
        "title1": (p[1] if len(p) > 1 else m["exec"], m["return"]),
        "start": (m["return"] - 0.3, m["return"] + 1.0),
        "game": (m["return"] + 1.0, m["escape"]),
        # The game's end (the highscore saved to disk) and the game-over
        # wait, then the title from the Return that leaves it.
        "over": (m["escape"], m.get("return2", m["end"])),
        "back": (m.get("return2", m["end"]) - 0.3, m["end"]),
    }
    out = {key: 1000.0 * longest_gap(p, a, b)[0] for key, (a, b) in cuts.items()}
    out["first_present_ms"] = 1000.0 * (p[0] - m["exec"]) if p else None
    out["frames"] = len(p)
    return out


def frames(args):
    work = tempfile.mkdtemp(prefix="kometrix-frames-")
    results = {}
    try:
        library = build_timeline_library(work)
        os.environ["KOMETRIX_BUILD_DIR"] = args.build
        for music in (False, True):
            runs = []
            for i in range(1, args.runs + 1):
                try:
                    r = frames_run(args, library, music)
                except (harness.E2EError, MeasureError) as e:
                    # Other X servers come and go on a shared machine: once more.
                    print("frames run %d failed (%s), once more" % (i, e), file=sys.stderr)
                    r = frames_run(args, library, music)
                r.pop("lines")
                r["gaps"] = frame_gaps(r)
                runs.append(r)
                print("frames run %d (music %s): %s" % (i, "on" if music else "off",
                      ", ".join("%s %.1f" % (k, r["gaps"][k]) for k, _ in GAP_PHASES)), file=sys.stderr)
            results["on" if music else "off"] = runs
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print()
    print("Longest gap between two frames presented in the game window, %s, %d runs each, "
          "SDL_AUDIODRIVER=%s; median (min-max) ms; load %.2f" %
          (os.path.join(args.build, "kometrix"), args.runs, args.audio, load_average()[0]))
    print()
    print("| Phase | Music off | Music on |")
    print("|---|---:|---:|")
    for key, label in GAP_PHASES:
        cells = []
        for music in ("off", "on"):
            vals = [r["gaps"][key] for r in results[music]]
            cells.append("%.1f (%.1f-%.1f)" % (statistics.median(vals), min(vals), max(vals)))
        print("| %s | %s | %s |" % (label, cells[0], cells[1]))
    def worst(music, keys):
        return max(max(r["gaps"][k] for k in keys) for r in results[music])

    goal = ("start", "back")  # the phases the goal names: game start, title entry
    every = [k for k, _ in GAP_PHASES]
    print()
    print("Worst single gap at game start and title entry over all runs: music off %.1f ms, music on %.1f ms "
          "(goal: none over 25 ms); in any phase: %.1f ms, %.1f ms"
          % (worst("off", goal), worst("on", goal), worst("off", every), worst("on", every)))
    return results


# --- the music lock ---------------------------------------------------------------

# The phases that change the music: the game start closes the title music and
# opens the battle music (with the music switched on), the title entry after
# the game-over screen closes it and opens the title music.
LOCK_PHASES = [
    ("start", "game start (CloseMidi, PlayMidi battle music)"),
    ("back", "game over, then the title entered (CloseMidi, PlayMidi title music)"),
]


def lock_waits(run, lines, kind="lock_wait"):
    """The game thread's waits of one run (kind lock_wait), or the other
    threads' holds of the program's own locks (lock_hold), in ms, per phase,
    as (ms, holder, caller)."""
    m = run["marks"]
    cuts = {"start": (m["return"] - 0.3, m["return"] + 1.0), "back": (m["escape"], m["end"])}
    out = {key: [] for key in cuts}
    for p in lines:
        if p[2] != kind:
            continue
        a, b = float(p[0]), float(p[1])
        holder, caller = p[3].split(":", 1)
        for key, (start, end) in cuts.items():
            if start <= a <= end:
                out[key].append((1000.0 * (b - a), holder, caller))
    return out


def music_lock(args):
    """--music-lock: the frames run with the music on, --runs times, and the
    longest wait of the game thread on a lock held by another thread."""
    work = tempfile.mkdtemp(prefix="kometrix-locks-")
    runs = []
    try:
        library = build_timeline_library(work, locks=True)
        os.environ["KOMETRIX_BUILD_DIR"] = args.build
        for i in range(1, args.runs + 1):
            try:
                r = frames_run(args, library, True)
            except (harness.E2EError, MeasureError) as e:
                print("lock run %d failed (%s), once more" % (i, e), file=sys.stderr)
                r = frames_run(args, library, True)
            lines = r.pop("lines")
            r["waits"] = lock_waits(r, lines)
            r["holds"] = lock_waits(r, lines, "lock_hold")
            runs.append(r)
            print("lock run %d: %s" % (i, ", ".join(
                "%s %s" % (k, "%.2f ms" % max(w[0] for w in r["waits"][k]) if r["waits"][k] else "none")
                for k, _ in LOCK_PHASES)), file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print()
    print("Waits of the game thread on a lock held by another thread (over 0.1 ms), music on, %s, %d runs, "
          "SDL_AUDIODRIVER=%s; load %.2f" % (os.path.join(args.build, "kometrix"), len(runs), args.audio,
                                             load_average()[0]))
    print()
    print("| Phase | Runs with a wait | Longest wait (ms) | Held by | Asked for by |")
    print("|---|---:|---:|---|---|")
    worst = 0.0
    for key, label in LOCK_PHASES:
        waits = [w for r in runs for w in r["waits"][key]]
        with_wait = sum(1 for r in runs if r["waits"][key])
        if waits:
            ms, holder, caller = max(waits)
            worst = max(worst, ms)
            print("| %s | %d of %d | %.2f | %s | %s |" % (label, with_wait, len(runs), ms, holder, caller))
        else:
            print("| %s | 0 of %d | none over 0.1 | | |" % (label, len(runs)))
    print()
    print("Worst wait over all runs: %.2f ms (goal: under 2 ms)" % worst)
    print()
    print("Holds over 0.5 ms of a lock that the program's own code took on another thread (the audio thread's "
          "music lock): what the game thread waits for if it asks for the same lock just then:")
    print()
    print("| Phase | Runs with such a hold | Longest hold (ms) | Held by |")
    print("|---|---:|---:|---|")
    for key, label in LOCK_PHASES:
        holds = [h for r in runs for h in r["holds"][key]]
        with_hold = sum(1 for r in runs if r["holds"][key])
        if holds:
            ms, holder, _ = max(holds)
            print("| %s | %d of %d | %.2f | %s |" % (label, with_hold, len(runs), ms, holder))
        else:
            print("| %s | 0 of %d | none over 0.5 | |" % (label, len(runs)))
    return runs


# --- report -----------------------------------------------------------------------

ROWS = [
    ("first_frame_ms", "Exec to first non-black playfield frame", "ms"),
    ("title_frame_ms", "Exec to first title frame (background, ship, texts)", "ms"),
    ("poll_interval_ms", "  polling interval (resolution of the two above)", "ms"),
    ("title_rss_mib", "Resident memory (VmRSS), title screen after 10 s", "MiB"),
    ("title_pss_mib", "Proportional set size (PSS), title screen after 10 s", "MiB"),
    ("title_private_mib", "Private memory (clean + dirty), title screen", "MiB"),
    ("title_cpu_pct", "CPU, title screen (10 s window)", "% of a core"),
    ("title_cpu_main_pct", "  of which the main thread", "% of a core"),
    ("title_cpu_audio_pct", "  of which the audio thread (mixer, MIDI synthesizer)", "% of a core"),
    ("title_xvfb_cpu_pct", "  X server (Xvfb) during the title window", "% of a core"),
    ("play_cpu_pct", "CPU, playing (Space held, arrows; 10 s)", "% of a core"),
    ("play_cpu_main_pct", "  of which the main thread", "% of a core"),
    ("play_cpu_audio_pct", "  of which the audio thread", "% of a core"),
    ("play_xvfb_cpu_pct", "  X server (Xvfb) during play", "% of a core"),
    ("play_mem_rss_mib", "Resident memory (VmRSS) after 10 s of play", "MiB"),
    ("peer_first_frame_ms", "Peer: exec to its first lit pixel on the screen", "ms"),
    ("peer_ratio_pct", "  our first frame in percent of the peer's (same run)", "%"),
]


def summarize(runs):
    out = {}
    for key, _, _ in ROWS:
        vals = [r[key] for r in runs if key in r]
        if vals:
            out[key] = (statistics.median(vals), min(vals), max(vals))
    return out


def goal_text(key, median):
    if key not in GOALS:
        return ""
    op, limit = GOALS[key]
    met = median < limit if op == "<" else median <= limit
    return "%s %g: %s" % (op, limit, "met" if met else "MISSED")


def nproc():
    """What nproc prints: the cores this process may run on."""
    return len(os.sched_getaffinity(0))


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def print_report(args, runs, summary):
    print()
    print("kometrix %s, %d runs, SDL_AUDIODRIVER=%s, poller %s with %g ms gaps" %
          (os.path.join(args.build, "kometrix"), len(runs), args.audio, args.poller, args.poll_gap))
    print("machine: %d cores (nproc), %s; load average (1 min) %.2f at the start, %.2f at the end" %
          (nproc(), cpu_model(), runs[0]["load_before"][0], runs[-1]["load_after"][0]))
    for r in runs:
        print("  run %d: first frame %.1f ms, title frame %.1f ms (%d polls, every %.2f ms), "
              "RSS %.1f MiB, PSS %.1f MiB, CPU title %.2f %%, play %.2f %%%s, load %.2f -> %.2f" %
              (r["run"], r["first_frame_ms"], r["title_frame_ms"], r["polls"], r["poll_interval_ms"],
               r["title_rss_mib"], r["title_pss_mib"], r["title_cpu_pct"], r["play_cpu_pct"],
               " (game over during the window)" if r.get("game_over_seen") else "",
               r["load_before"][0], r["load_after"][0]))
    print()
    print("| Figure | Median | Min | Max | Unit | Goal |")
    print("|---|---:|---:|---:|---|---|")
    for key, label, unit in ROWS:
        if key in summary:
            med, lo, hi = summary[key]
            print("| %s | %.2f | %.2f | %.2f | %s | %s |" % (label.strip(), med, lo, hi, unit, goal_text(key, med)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_build = os.environ.get("KOMETRIX_BUILD_DIR", os.path.join(here, "..", "build-perf"))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=default_build, help="folder with kometrix and Sound/ (default %(default)s)")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--audio", choices=("dummy", "disk"), default="dummy",
                   help="SDL audio driver (disk writes the mix to a file in the run's folder)")
    p.add_argument("--poller", choices=("x11", "import"), default="x11",
                   help="how the first frame is looked for (see the top of this file)")
    p.add_argument("--poll-gap", type=float, default=10.0,
                   help="milliseconds to sleep between polls (default %(default)s; 0 polls back to back, "
                        "which slows the starting program down, see the top of this file)")
    p.add_argument("--settle", type=float, default=10.0, help="seconds on the title before memory is read")
    p.add_argument("--window", type=float, default=10.0, help="seconds of each CPU window")
    p.add_argument("--timeline", action="store_true",
                   help="print the start-up timeline instead (see the top of this file)")
    p.add_argument("--peer", default="starfighter",
                   help="another game to time to its first frame in every run, when installed "
                        "(default %(default)s; '' for none)")
    p.add_argument("--frames", action="store_true",
                   help="print the longest gaps between presented frames from start-up through a game "
                        "and back to the title, with the music off and on (see the top of this file)")
    p.add_argument("--music-lock", action="store_true",
                   help="with the music on, print the longest waits of the game thread on a lock that the "
                        "audio thread or the music worker holds, at game start and title entry (see the top "
                        "of this file)")
    p.add_argument("--server-reset", action="store_true",
                   help="let the X server reset when its set-up client leaves, as before (see Xvfb)")
    p.add_argument("--json", help="also write every run and the summary to this file")
    args = p.parse_args()
    Xvfb.reset = args.server_reset
    args.build = os.path.abspath(args.build)
    for tool in ["Xvfb", "xdotool", "xwininfo", "import"]:
        if shutil.which(tool) is None:
            sys.exit("measure_binary: %s is not installed" % tool)
    if not os.access(os.path.join(args.build, "kometrix"), os.X_OK):
        sys.exit("measure_binary: no kometrix in %s (build the targets kometrix and kometrix_sounds)" % args.build)

    for mode, measure in (("frames", frames), ("timeline", timeline), ("music_lock", music_lock)):
        if getattr(args, mode):
            results = measure(args)
            if args.json:
                with open(args.json, "w") as f:
                    json.dump({mode: results, "nproc": nproc()}, f, indent=1)
            return

    peer = None
    if args.peer:
        # Debian puts games in /usr/games, which a root shell's PATH may lack.
        peer = shutil.which(args.peer) or shutil.which(args.peer, path="/usr/games")
    if args.peer and not peer:
        print("measure_binary: %s is not installed, measuring without it" % args.peer, file=sys.stderr)
    runs = []
    for i in range(1, args.runs + 1):
        r = one_run(args, i)
        if peer:
            # The peer right after the game, under the same load.
            r["peer_first_frame_ms"] = peer_first_frame(args, [peer])
            if r["peer_first_frame_ms"] is not None:
                r["peer_ratio_pct"] = 100.0 * r["first_frame_ms"] / r["peer_first_frame_ms"]
        runs.append(r)
        print("run %d done: first frame %.1f ms, title CPU %.2f %%, play CPU %.2f %%" %
              (i, r["first_frame_ms"], r["title_cpu_pct"], r["play_cpu_pct"]), file=sys.stderr)
    summary = summarize(runs)
    print_report(args, runs, summary)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "summary": summary, "nproc": nproc()}, f, indent=1)


if __name__ == "__main__":
    main()
