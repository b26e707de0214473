#!/usr/bin/python3
"""kometrix.exe from the Windows zip as a player meets it, under wine in
Xvfb: once on a bare X server and once under openbox. The title with the
menu at its place; "Optionen" and "Zurueck"; the pointer held in the menu;
a game with Space held (the weapon bar drains) and points made; P holds it
and P lets it go on; Escape ends it; Return leads to the title; Escape
brings the farewell box above the menu; Escape there ends the program with
status 0; the better score stands beside kometrix.exe as " N " CR LF. Then
--version; a damaged highscore file: read as 0, the game plays and leaves
it alone; the session ended (wineboot -e) during a game with points: the
score kept; a program folder the player cannot write (run as another user,
with a wine prefix of their own): the score goes to %APPDATA%\\Kometrix; a
monitor of 192 dpi: the game at scale 2; OK in the farewell box asks for
the homepage; under openbox the game window closed during a game with
points: the score kept and the farewell box; fullscreen by F11, Alt+Return,
the kept choice and --fullscreen, on a monitor of 1920 x 1080 (scale 2)
and under openbox on one of 1280 x 1024 (scale 1); and under openbox another program
taking the focus on the title: the pointer is free and the keys typed there
do not reach the game, until the menu has the focus again.

    tests/windows/test_wine.py build-windows/kometrix-<version>-windows-x64.zip

One wine prefix for the run (wineboot -i once), its wineserver kept
running (-p) on each X server and ended after it. Sound goes to SDL's disk
driver. KOMETRIX_WINDOWS_SHOTS names a folder for the screenshots taken on
the way (default: a temporary folder, printed)."""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import harness
from harness import E2EError
from test_faults import make_points, stored_score
from test_fullscreen import GAME, Screen, expect_blocks, expect_fullscreen, expect_window_sized, wait_blue

MAIN_OPTIONS = (88, 72, 109, 29)  # Form3 Label4 "Optionen"
OPT_BACK = (110, 208, 95, 29)     # Form4 Label2 "Zurueck"
MENU_OFFSET = (104, 91)           # the menu's place left of and above the game window
MENU_SIZE = (312, 273)
GAME_SIZE = (719, 377)            # the game window at scale 1
WEAPON_BAR_TOP = (628, 40)        # a column of the weapon bar "E" (window pixels)
PAUSE_SIGN = (200, 130, 167, 80)  # where "Pause" stands (playfield pixels)
SCORE_LABEL = (640, 56, 73, 25)   # Form1 Label1, the score (window pixels)
HIGHSCORE_LABEL = (608, 8, 105, 17)  # Form1 Label7, "Highscore N" (window pixels)

# Generous: a program start under wine takes 4 to 15 s on a busy machine.
START = 90
STEP = 30


class WinePrefix:
    """A wine prefix of its own for the run, made once. With a user (a
    (uid, gid, name) triple), the prefix and every wine program of it
    belong to that user, whose home is a new folder in the prefix's."""

    def __init__(self, user=None):
        self.dir = tempfile.mkdtemp(prefix="kometrix-wine-")
        self.user = user
        self.run_as = []
        env = dict(os.environ)
        if user:
            uid, gid, name = user
            home = os.path.join(self.dir, "home")
            os.makedirs(home)
            for path in (self.dir, home):
                os.chown(path, uid, gid)
            self.run_as = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups", "--"]
            env.update(HOME=home, USER=name, LOGNAME=name)
            for mine in ("XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"):
                env.pop(mine, None)
            self.dir = os.path.join(home, "prefix")
        self.env = dict(env, WINEPREFIX=self.dir, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.server = None
        self.booted = False

    def appdata(self, *parts):
        """A path in the prefix user's %APPDATA%."""
        users = os.path.join(self.dir, "drive_c", "users")
        name = self.user[2] if self.user else os.environ.get("USER") or pwd.getpwuid(os.getuid()).pw_name
        return os.path.join(users, name, "AppData", "Roaming", *parts)

    def start(self, display):
        """The wineserver, kept running while the games come and go, and
        the prefix made on the first call."""
        self.env["DISPLAY"] = display
        self.server = subprocess.Popen(["timeout", "900", *self.run_as, "wineserver", "-p", "-f"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self.booted:
            started = time.time()
            subprocess.run(["timeout", "300", *self.run_as, "wineboot", "-i"], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.booted = True
            print("  wine prefix made in %.1f s" % (time.time() - started))

    def stop(self):
        """Ends every program of the prefix and its wineserver."""
        if self.server is None:
            return
        subprocess.run(["timeout", "60", *self.run_as, "wineserver", "-k"], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.server.wait(60)
        except subprocess.TimeoutExpired:
            # timeout hands the end on to the wineserver.
            harness.end_process(self.server, timeout=10)
        self.server = None

    def remove(self):
        self.stop()
        shutil.rmtree(os.path.dirname(os.path.dirname(self.dir)) if self.user else self.dir, ignore_errors=True)


class WineGame(harness.Game):
    """The unpacked zip in a folder of its own, kometrix.exe run by wine on
    a shared X server; the harness's helpers for keys, windows and pixels."""

    def __init__(self, prefix, xvfb, unpacked, highscore=None):
        self.prefix = prefix
        self.xvfb = xvfb
        self.host = None
        self.bus = None
        self.wm = None
        self.input_env = None
        self.window_shots = False
        self.images = None
        self.proc = None
        # A blank and letters beyond any one ANSI code page in the path:
        # the program must take its folder as wide strings.
        self.folder = tempfile.mkdtemp(prefix="kometrix windows J\u00fcrgen \u0150rs ")
        shutil.rmtree(self.folder)
        shutil.copytree(unpacked, self.folder)
        if highscore is not None:
            with open(self.highscore_path(), "wb") as f:
                f.write(highscore)
        # The sound goes where the program may write: its prefix's folder
        # is the player's own. SDL reads the file's name in the ANSI code
        # page, which has no room for the program folder's letters.
        self.env = dict(prefix.env, DISPLAY=xvfb.display, SDL_AUDIODRIVER="disk",
                        SDL_DISKAUDIOFILE=os.path.join(os.path.dirname(prefix.dir) if prefix.user else prefix.dir,
                                                       "audio.raw"))

    def start(self, args=(), wait_window=True):
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self.stderr_file = open(self.stderr_path, "w")
        self.proc = subprocess.Popen(["timeout", "300", *self.prefix.run_as, "wine", "kometrix.exe", *args],
                                     cwd=self.folder,
                                     env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)
        if wait_window:
            self.game_window = self.wait_window("^Kometrix$", START)
        return self

    def wait_focus(self, window, timeout=STEP):
        """On a bare X server wine leaves the X focus where it is (at
        PointerRoot, or the root) and hands the keys that reach one of its
        windows (the one under the pointer) to its own active window:
        nothing to wait for there."""
        if self.xvfb.wm_proc is None:
            return
        super().wait_focus(window, timeout)

    def close(self):
        # timeout hands the end on to the program it runs.
        if self.proc and self.proc.poll() is None:
            harness.end_process(self.proc, timeout=STEP)
        if self.images:
            self.images[1].close()
            self.images = None
        os.chmod(self.folder, 0o755)
        shutil.rmtree(self.folder, ignore_errors=True)


def shot(g, folder, name):
    path = os.path.join(folder, name)
    g.save_screenshot(path)
    print("  screenshot %s" % path)


def weapon_bar_full(g):
    gx, gy, _, _ = g.geometry(g.game_window)
    r, gr, b = g.screenshot(gx + WEAPON_BAR_TOP[0], gy + WEAPON_BAR_TOP[1], 1, 1).at(0, 0)
    return r > 96 and gr < 48 and b < 48


def wait_for(what, condition, timeout=STEP):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            raise E2EError(what)
        time.sleep(0.05)


def title(g):
    """The title: the game window and the main menu at its place."""
    menu = g.wait_window("^Hauptmenue$", START)
    gx, gy, _, _ = g.geometry(g.game_window)
    want = (gx - MENU_OFFSET[0], gy - MENU_OFFSET[1]) + MENU_SIZE
    wait_for("the menu is not at %s of the game window %s: %s" % (want, (gx, gy), g.geometry(menu)),
             lambda: g.geometry(menu) == want)
    # Owned by the game window: wine says so to the X server as the
    # window it is transient for, and keeps it out of the task bar.
    props = g.x("xprop", "-id", menu, "WM_TRANSIENT_FOR", "_NET_WM_STATE").stdout
    owner = props.split("window id # ")[1].split()[0] if "window id # " in props else "0"
    if int(owner, 16) != int(g.game_window) or "_NET_WM_STATE_SKIP_TASKBAR" not in props:
        raise E2EError("the menu is not owned by the game window %s: %s" % (g.game_window, props))
    return menu


def pointer_on_game(g):
    """A person's pointer rests on the game window (on a bare X server the
    keys go to the window under it)."""
    gx, gy, gw, gh = g.geometry(g.game_window)
    g.xi("xdotool", "mousemove", str(gx + gw // 2), str(gy + gh // 2))


def start_game(g):
    """Return on the title: the menu goes, the game window has the keys."""
    pointer_on_game(g)
    g.key("Return")
    g.wait_gone("^Hauptmenue$", STEP)
    g.wait_focus(g.game_window, STEP)
    # The score label shows "0" once the game runs.
    gx, gy, _, _ = g.geometry(g.game_window)
    g.wait_screen(gx + SCORE_LABEL[0], gy + SCORE_LABEL[1], SCORE_LABEL[2], SCORE_LABEL[3],
                  lambda img: harness.white_pixels(img) > 20, "the score label stays empty", STEP)


def game_with_points(g):
    """Started: the title, a game, and points made in it."""
    g.start()
    title(g)
    start_game(g)
    if not make_points(g, seconds=60):
        raise E2EError("no points in 60 s of play")


def pointer_held(g, rect):
    """A person's move far up and left from the menu's middle stops at its
    corner, far down and right at the opposite one."""
    x, y, w, h = rect
    ends = []
    for dx, dy in ((-3000, -3000), (3000, 3000)):
        g.xi("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        g.xi("xdotool", "mousemove_relative", "--", str(dx), str(dy))
        ends.append(g.pointer())
    return ends == [(x, y), (x + w - 1, y + h - 1)], ends


def person(prefix, xvfb, unpacked, shots, label):
    """The person's path, with a stored highscore of 1 to beat."""
    g = WineGame(prefix, xvfb, unpacked, highscore=b" 1 \r\n")
    try:
        started = time.time()
        g.start()
        menu = title(g)
        print("  %s: title with the menu after %.1f s" % (label, time.time() - started))
        shot(g, shots, "%s-title.png" % label)

        rect = g.geometry(menu)
        menu_face = g.screenshot(*rect)
        g.click_control(menu, MAIN_OPTIONS)
        options = g.wait_window("^Optionen$", STEP)
        # A person clicks the page once it shows over the menu.
        wait_for("the options page does not come to the menu's place %s" % (rect[:2],),
                 lambda: g.geometry(options)[:2] == rect[:2])
        g.wait_screen(*rect, lambda img: img.data != menu_face.data, "the options page does not cover the menu",
                      STEP)
        g.click_control(options, OPT_BACK)
        menu = g.wait_window("^Hauptmenue$", STEP)
        try:
            g.wait_gone("^Optionen$", STEP)
        except E2EError as e:
            shot(g, shots, "%s-options-stay.png" % label)
            raise E2EError("%s after a click on Zurueck (the page at %s, the menu at %s): %s"
                           % (e, g.geometry(options), rect, g.stderr())) from e

        deadline = time.time() + STEP
        while True:
            held, ends = pointer_held(g, rect)
            if held:
                break
            if time.time() > deadline:
                raise E2EError("the pointer is not held in the menu %s: moves ended at %s" % (rect, ends))
            time.sleep(0.2)

        start_game(g)
        # The pointer is free while the game runs.
        def freed():
            g.xi("xdotool", "mousemove", str(rect[0] + 10), str(rect[1] + 10))
            g.xi("xdotool", "mousemove_relative", "--", "-3000", "-3000")
            return g.pointer() == (0, 0)

        wait_for("the pointer stays held in the menu's place during the game", freed)
        pointer_on_game(g)

        g.keydown("space")
        try:
            wait_for("the weapon bar stays full with Space held", lambda: not weapon_bar_full(g))
        finally:
            g.keyup("space")
        shot(g, shots, "%s-firing.png" % label)
        if not make_points(g, seconds=60):
            raise E2EError("no points in 60 s of play")

        gx, gy, _, _ = g.geometry(g.game_window)
        sign = (gx + 17 + PAUSE_SIGN[0], gy + 17 + PAUSE_SIGN[1], PAUSE_SIGN[2], PAUSE_SIGN[3])
        g.key("p")
        g.wait_screen(*sign, lambda img: harness.text_pixels(img) >= 60, "no 'Pause' after P", STEP)
        shot(g, shots, "%s-pause.png" % label)
        g.key("p")
        g.wait_screen(*sign, lambda img: harness.text_pixels(img) < 60, "'Pause' stays after P again", STEP)

        g.key("Escape")
        g.wait_game_over(timeout=STEP)
        shot(g, shots, "%s-game-over.png" % label)
        g.key("Return")
        menu = g.wait_window("^Hauptmenue$", STEP)

        g.key("Escape")
        box = g.wait_box("Bye", STEP)
        bx, by, bw, bh = g.geometry(box)
        mx, my, mw, mh = g.geometry(menu)
        shot(g, shots, "%s-farewell.png" % label)
        # Above the menu: the box's middle shows the box, not the menu.
        middle = g.screenshot(bx + bw // 2 - 20, by + bh // 2 - 5, 40, 10)
        boxed = g.window_picture(box).crop(bw // 2 - 20, bh // 2 - 5, 40, 10)
        if middle.data != boxed.data:
            raise E2EError("the farewell box %s is not above the menu %s" % ((bx, by, bw, bh), (mx, my, mw, mh)))
        g.answer_box(box, "Escape")
        code = g.wait_exit(STEP)
        if code != 0:
            raise E2EError("exit status %d: %s" % (code, g.stderr()))
        score = stored_score(g.highscore_path())
        if score <= 1:
            raise E2EError("the highscore file still holds %d after a game with points" % score)
        # The game played with sound: SDL's disk driver wrote it.
        audio = g.env["SDL_DISKAUDIOFILE"]
        if not os.path.exists(audio) or os.path.getsize(audio) == 0 or "sound" in g.stderr():
            raise E2EError("no sound written to %s: %s" % (audio, g.stderr()))
        print("  %s: the person's path in %.1f s, highscore %d" % (label, time.time() - started, score))
    finally:
        g.close()


def version(prefix, xvfb, unpacked):
    """--version prints the version on the output it is given."""
    r = subprocess.run(["timeout", str(START), "wine", "kometrix.exe", "--version"], cwd=unpacked,
                       env=dict(prefix.env, DISPLAY=xvfb.display), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if r.returncode != 0 or not r.stdout.startswith("kometrix "):
        raise E2EError("--version: status %d, %r %r" % (r.returncode, r.stdout, r.stderr))


def end_and_leave(g):
    """From a running game: Escape ends it, Return leads to the title,
    Escape brings the farewell box, and Escape there ends the program with
    status 0."""
    g.key("Escape")
    g.wait_game_over(timeout=STEP)
    g.key("Return")
    g.wait_window("^Hauptmenue$", STEP)
    g.leave_from_title(STEP)


def unwritable_folder(xvfb, unpacked):
    """A program folder the player cannot write (Program Files, or a
    folder of another user): the better score goes to the player's
    %APPDATA%\\Kometrix\\Highscore, and nothing into the folder. As root,
    the player is another user with a wine prefix of their own (root
    writes anywhere), named with an umlaut and a letter beyond the ANSI
    code page (wine names the profile folder after it); otherwise the
    folder is made read-only."""
    user = None
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        user = (nobody.pw_uid, nobody.pw_gid, "j\u00fcrgen-\u0151rs")
    prefix = WinePrefix(user)
    g = None
    try:
        prefix.start(xvfb.display)
        g = WineGame(prefix, xvfb, unpacked)
        os.chmod(g.folder, 0o555)
        game_with_points(g)
        end_and_leave(g)
        if os.path.exists(g.highscore_path()):
            raise E2EError("a highscore file was made in the folder the player cannot write")
        where = prefix.appdata("Kometrix", "Highscore")
        if not os.path.exists(where):
            raise E2EError("no highscore in %%APPDATA%%: %s is missing; %s" % (where, g.stderr()))
        score = stored_score(where)
        if score <= 0:
            raise E2EError("%%APPDATA%%'s highscore holds %d after a game with points" % score)
        print("  the program folder unwritable: highscore %d in %s" % (score, where))
    finally:
        if g:
            g.close()
        prefix.remove()


def high_dpi(unpacked):
    """A monitor of 192 dpi (Windows' display setting, LogPixels): the game
    comes up at scale 2, its window twice its size and the menu twice as
    far left of and above it. A screen of its own, large enough for that,
    and a prefix of its own for the setting."""
    xvfb = harness.Xvfb(wm="", screen="2560x1600")
    prefix = WinePrefix()
    g = None
    try:
        prefix.start(xvfb.display)
        subprocess.run(["timeout", "120", "wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", "192", "/f"], env=prefix.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        g = WineGame(prefix, xvfb, unpacked)
        g.start()
        menu = g.wait_window("^Hauptmenue$", START)
        gx, gy, gw, gh = g.geometry(g.game_window)
        want = (gx - 2 * MENU_OFFSET[0], gy - 2 * MENU_OFFSET[1], 2 * MENU_SIZE[0], 2 * MENU_SIZE[1])
        wait_for("at 192 dpi the menu is not at %s of the game window %s: %s" % (want, (gx, gy, gw, gh),
                                                                                 g.geometry(menu)),
                 lambda: g.geometry(menu) == want)
        if (gw, gh) != (2 * GAME_SIZE[0], 2 * GAME_SIZE[1]):
            raise E2EError("at 192 dpi the game window is %dx%d, not twice %dx%d" % ((gw, gh) + GAME_SIZE))
        g.leave_from_title(STEP)
    finally:
        if g:
            g.close()
        prefix.remove()
        xvfb.stop()


def fullscreen(unpacked, shots, wm, screen):
    """Fullscreen on the monitor of a test_fullscreen.Screen, under the
    window manager wm. F11 on the title: one window over all of it shows
    the game window and the menu overhanging it at the screen's scale,
    centred on black, and the menu has no window of its own; its
    entries answer clicks there; a game plays in it; F11 brings back the
    game window with the game going on, and F11 fullscreen again; game
    over, the title and the farewell box show in the one window. The
    choice holds for the next start (%APPDATA%\\Kometrix\\settings), where
    Alt+Return leaves fullscreen; --fullscreen starts in it. A screen and a
    prefix of their own."""
    xvfb = harness.Xvfb(wm=wm, screen=screen.size)
    prefix = WinePrefix()
    g = None
    settings = prefix.appdata("Kometrix", "settings")
    label = "%s-%s" % (wm or "bare", screen.size)

    def setting():
        try:
            with open(settings, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def kept(on):
        want = b"fullscreen=%d\n" % on
        wait_for("the fullscreen choice is not kept in %s: %r, not %r" % (settings, setting(), want),
                 lambda: setting() == want)

    def in_fullscreen():
        g.game_window = expect_fullscreen(g, screen, timeout=START)
        wait_blue(g, screen.on_screen(88, 32, 139, 29), '"Starte Spiel" is not where the scale puts it',
                  at_least=0.08, timeout=STEP)
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the menu has a window of its own in fullscreen")

    def in_window():
        g.game_window = expect_window_sized(g, GAME_SIZE, "no game window after leaving fullscreen", STEP)

    def moving(rect, what):
        first = g.screenshot(*rect).data
        g.wait_screen(*rect, lambda img: img.data != first, what, STEP)

    def farewell_in_scene():
        g.key("Escape")
        box_w, box_h = 589, 125
        ok = ((719 - box_w) // 2 + (box_w - 174) // 2, (377 - box_h) // 2 + box_h - 16 - 25, 81, 25)
        wait_blue(g, screen.on_screen(ok[0] + 4, ok[1] + 4, ok[2] - 8, ok[3] - 8, GAME),
                  "no farewell box in the scene", at_least=0.6, timeout=STEP)
        shot(g, shots, "fullscreen-%s-farewell.png" % label)
        g.key("Escape")
        code = g.wait_exit(STEP)
        if code != 0:
            raise E2EError("exit status %d: %s" % (code, g.stderr()))

    try:
        prefix.start(xvfb.display)
        g = WineGame(prefix, xvfb, unpacked)
        g.start()
        title(g)
        pointer_on_game(g)
        g.key("F11")
        in_fullscreen()
        # Black around the scene; sharp blocks of the scale in it.
        for rect in ((0, 0, screen.W, screen.OY), (0, 0, screen.OX, screen.H)):
            g.wait_screen(*rect, lambda img: img.data.count(0) == len(img.data),
                          "the screen around the scene is not black: %s" % (rect,), STEP)
        expect_blocks(g, screen, screen.on_screen(17, 17, 300, 120, GAME))
        expect_blocks(g, screen, screen.on_screen(0, 0, 312, 100))
        shot(g, shots, "fullscreen-%s-title.png" % label)
        kept(1)

        # "Optionen" and "Zurueck" clicked in the scene.
        reset_button = screen.on_screen(200, 70, 50, 35)  # the face of "Highscore zuruecksetzen"
        g.click(*screen.centre(88, 72, 109, 29))
        wait_blue(g, reset_button, 'a click on "Optionen" did not bring up the options', at_least=0.6,
                  timeout=STEP)
        g.click(*screen.centre(110, 208, 95, 29))
        wait_blue(g, reset_button, 'a click on "Zurueck" did not go back to the main menu', at_most=0.05,
                  timeout=STEP)

        # Return: a game in the scene, the menu's place black.
        g.key("Return")
        wait_blue(g, screen.on_screen(10, 10, 80, 70), "the menu stayed in the game", at_most=0.0, timeout=STEP)
        moving(screen.on_screen(17, 17, 567, 343, GAME), "the playfield does not move in fullscreen")

        # F11: the game window, the game going on there, no menu.
        g.key("F11")
        in_window()
        gx, gy, _, _ = g.geometry(g.game_window)
        moving((gx + 17, gy + 17, 567, 343), "the game does not go on in the window")
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the menu came back with the game window during a game")
        shot(g, shots, "fullscreen-%s-left.png" % label)
        kept(0)

        # F11: fullscreen again; game over and the title in the one window.
        pointer_on_game(g)
        g.key("F11")
        g.game_window = expect_fullscreen(g, screen, timeout=STEP)
        g.key("Escape")
        g.wait_screen(*screen.on_screen(17 + 200, 17 + 150, 280, 40, GAME),
                      lambda img: harness.text_pixels(img) >= 80, "no game-over texts in fullscreen", STEP)
        g.key("Return")
        in_fullscreen()
        farewell_in_scene()
        g.close()
        g = None

        # The choice held: the next start is fullscreen; Alt+Return leaves it.
        g = WineGame(prefix, xvfb, unpacked)
        g.start(wait_window=False)
        in_fullscreen()
        g.key("alt+Return")
        in_window()
        title(g)
        kept(0)
        g.leave_from_title(STEP)
        g.close()
        g = None

        # --fullscreen with the choice "window": fullscreen.
        g = WineGame(prefix, xvfb, unpacked)
        g.start(["--fullscreen"], wait_window=False)
        in_fullscreen()
        farewell_in_scene()
    finally:
        if g:
            g.close()
        prefix.remove()
        xvfb.stop()


def another_program(prefix, xvfb, unpacked):
    """On the title another program takes the focus: the pointer is no
    longer held in the menu, and a Return typed into that program does not
    start a game. With the menu's focus back the pointer is held again and
    the menu answers its own clicks."""
    g = WineGame(prefix, xvfb, unpacked)
    other = None
    try:
        g.start()
        menu = title(g)
        rect = g.geometry(menu)
        wait_for("the pointer is not held in the menu %s" % (rect,), lambda: pointer_held(g, rect)[0])
        other = subprocess.Popen(["xmessage", "-geometry", "+700+600", "Ein anderes Programm"],
                                 env=dict(os.environ, DISPLAY=xvfb.display),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = g.wait_window("^xmessage$", STEP)
        g.x("xdotool", "windowactivate", window, check=False)
        g.wait_focus(window, STEP)

        def free():
            g.xi("xdotool", "mousemove", str(rect[0] + rect[2] // 2), str(rect[1] + rect[3] // 2))
            g.xi("xdotool", "mousemove_relative", "--", "-3000", "-3000")
            return g.pointer() == (0, 0)

        wait_for("the pointer stays held in the menu while another program has the focus", free)
        g.key("Return")

        g.x("xdotool", "windowactivate", menu, check=False)
        g.wait_focus(menu, STEP)
        wait_for("the pointer is not held in the menu again with its focus back",
                 lambda: pointer_held(g, rect)[0])
        # The game takes its events in order: had the Return reached it, the
        # title would be gone before this click is seen.
        g.click_control(menu, MAIN_OPTIONS)
        options = g.wait_window("^Optionen$", STEP)
        g.click_control(options, OPT_BACK)
        g.wait_window("^Hauptmenue$", STEP)
        g.leave_from_title(STEP)
    finally:
        if other:
            harness.end_process(other, timeout=10)
        g.close()


def title_label(g):
    """The highscore label ("Highscore N") as the title shows it."""
    gx, gy, _, _ = g.geometry(g.game_window)
    return g.wait_screen(gx + HIGHSCORE_LABEL[0], gy + HIGHSCORE_LABEL[1], HIGHSCORE_LABEL[2],
                         HIGHSCORE_LABEL[3], lambda img: harness.white_pixels(img) > 20,
                         "the highscore label stays empty on the title", STEP)


def damaged(prefix, xvfb, unpacked):
    """A damaged highscore file: the game comes up and plays as with none
    (the label shows what it shows without a file, "Highscore 0"), and a
    game without points leaves the file alone."""
    g = WineGame(prefix, xvfb, unpacked)
    try:
        g.start()
        title(g)
        none = title_label(g)
        g.key("Escape")
        g.answer_box(g.wait_box("Bye", STEP), "Escape")
        g.wait_exit(STEP)
    finally:
        g.close()
    content = b"\x00garbage\xff\r\n"
    g = WineGame(prefix, xvfb, unpacked, highscore=content)
    try:
        g.start()
        title(g)
        if title_label(g).data != none.data:
            raise E2EError("with a damaged highscore file the label does not read as without one (0)")
        start_game(g)
        end_and_leave(g)
        with open(g.highscore_path(), "rb") as f:
            if f.read() != content:
                raise E2EError("a damaged highscore file was rewritten by a game without points")
    finally:
        g.close()


def homepage(prefix, xvfb, unpacked):
    """OK in the farewell box opens the homepage with the shell: wine
    hands the address to the desktop's xdg-open (a stand-in here that
    notes what it was given), and the program ends with status 0."""
    g = WineGame(prefix, xvfb, unpacked)
    tools = tempfile.mkdtemp(prefix="kometrix-xdg-open-")
    asked = os.path.join(tools, "asked")
    try:
        opener = os.path.join(tools, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % asked)
        os.chmod(opener, 0o755)
        g.env["PATH"] = tools + os.pathsep + g.env.get("PATH", "")
        g.start()
        title(g)
        pointer_on_game(g)
        g.key("Escape")
        g.answer_box(g.wait_box("Bye", STEP), "Return")
        code = g.wait_exit(STEP)
        if code != 0:
            raise E2EError("exit status %d after OK: %s" % (code, g.stderr()))

        def opened():
            try:
                with open(asked) as f:
                    return f.read().split()
            except FileNotFoundError:
                return None

        wait_for("OK did not open the homepage (xdg-open was asked for %r)" % (opened(),),
                 lambda: opened() == ["https://kometrix.org/"])
    finally:
        g.close()
        shutil.rmtree(tools, ignore_errors=True)


def closed(prefix, xvfb, unpacked):
    """The game window closed by its close button during a game with
    points: the exit sequence, as Beenden runs it: the better score kept,
    the farewell box, and Escape there ends the program with status 0."""
    g = WineGame(prefix, xvfb, unpacked, highscore=b" 1 \r\n")
    try:
        game_with_points(g)
        g.close_window(g.game_window)
        g.answer_box(g.wait_box("Bye", STEP), "Escape")
        code = g.wait_exit(STEP)
        if code != 0:
            raise E2EError("exit status %d after the game window was closed: %s" % (code, g.stderr()))
        score = stored_score(g.highscore_path())
        if score <= 1:
            raise E2EError("the highscore file still holds %d after the window was closed in a game with points"
                           % score)
    finally:
        g.close()


def session_end(prefix, xvfb, unpacked):
    """The session ends (wineboot -e) during a game with points: the score
    is kept, without the farewell box."""
    g = WineGame(prefix, xvfb, unpacked, highscore=b" 1 \r\n")
    try:
        game_with_points(g)
        subprocess.run(["timeout", "120", "wineboot", "-e"], env=prefix.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        code = g.wait_exit(STEP)
        score = stored_score(g.highscore_path())
        if score <= 1:
            raise E2EError("the score was not kept when the session ended (file holds %d, exit status %d): %s"
                           % (score, code, g.stderr()))
        print("  session ended during a game: highscore %d kept" % score)
    finally:
        g.close()


def main():
    zip_path = os.path.abspath(sys.argv[1])
    shots = os.environ.get("KOMETRIX_WINDOWS_SHOTS") or tempfile.mkdtemp(prefix="kometrix-windows-shots-")
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kometrix-windows-")
    prefix = WinePrefix()
    failures = []
    try:
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(work)
        unpacked = os.path.join(work, os.path.basename(zip_path)[:-len(".zip")])
        only = [t for t in os.environ.get("KOMETRIX_WINDOWS_ONLY", "").split(",") if t]
        for wm in ("", "openbox"):
            label = wm or "bare"
            xvfb = harness.Xvfb(wm=wm)
            try:
                prefix.start(xvfb.display)
                tests = [("person", lambda: person(prefix, xvfb, unpacked, shots, label))]
                if wm:
                    tests.append(("another program", lambda: another_program(prefix, xvfb, unpacked)))
                    tests.append(("window closed", lambda: closed(prefix, xvfb, unpacked)))
                    tests.append(("fullscreen", lambda: fullscreen(unpacked, shots, wm,
                                                                   Screen("1280x1024", 1, "F11"))))
                if not wm:
                    tests.append(("version", lambda: version(prefix, xvfb, unpacked)))
                    tests.append(("damaged highscore", lambda: damaged(prefix, xvfb, unpacked)))
                    tests.append(("session end", lambda: session_end(prefix, xvfb, unpacked)))
                    tests.append(("homepage", lambda: homepage(prefix, xvfb, unpacked)))
                    tests.append(("unwritable folder", lambda: unwritable_folder(xvfb, unpacked)))
                    tests.append(("192 dpi", lambda: high_dpi(unpacked)))
                    tests.append(("fullscreen", lambda: fullscreen(unpacked, shots, wm,
                                                                   Screen("1920x1080", 2, "F11"))))
                for name, test in tests:
                    if only and name not in only:
                        continue
                    started = time.time()
                    try:
                        test()
                        print("ok: %s, %s (%.1f s)" % (name, label, time.time() - started))
                    except Exception as e:  # noqa: BLE001 - every failure is reported
                        print("FAIL: %s, %s: %s" % (name, label, e))
                        failures.append("%s, %s" % (name, label))
            finally:
                prefix.stop()
                xvfb.stop()
    finally:
        prefix.remove()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("FAILED: %s" % "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
