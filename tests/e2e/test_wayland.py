"""Wayland, where many players run their whole session.

Natively (SDL_VIDEODRIVER=wayland, no DISPLAY) on weston, at scale 2, a
person's path: the title shows the whole scene in one window (the menu's
overhang above-left of the game window's picture, black beside them), a
click on "Optionen" and one on "Zurueck", a pointer move far out of the menu
that weston holds in it, Return to a game, F11 to fullscreen and back,
Escape to the game-over screen, Return to the title, Escape to the farewell
box over the game window, Escape to the end, status 0.
weston here runs as a window on an Xvfb: its headless back end offers no
seat (no keyboard, no pointer), and an X window's keyboard is what xdotool
can press.

On headless weston, without a seat, SDL 2.26 would crash in SDL_Init: the
program says in one line what is missing and ends with status 1, or, where
weston's Xwayland is there as well, plays on that X display."""

import os
import signal
import time

import harness
from harness import E2EError


S = 2                        # --scale 2: the one window is the scene twice over
SCREEN = (1920, 1080)
SCENE = (823, 468)           # the game window with the menu's overhang, layout pixels
MENU = (312, 273)
GAME_AT = (104, 91)          # the game window's corner in the scene
MAIN_OPTIONS = (88, 72, 109, 29)  # Form3 Label4 "Optionen"
OPT_BACK = (110, 208, 95, 29)     # Form4 Label2 "Zurueck"
MAIN_LOGO = (20, 20, 50, 230)     # the main menu's upright logo, which the options page lacks
BLUE = (128, 128, 255)       # the menu captions and the buttons' faces


def non_black_box(img, skip=None):
    """The bounding box (x, y, w, h) of the pixels that are not black;
    skip: a rectangle left out (where the compositor draws the pointer)."""
    xs, ys = [], []
    d = img.data
    for y in range(img.height):
        row = d[y * img.width * 3:(y + 1) * img.width * 3]
        if row.count(0) == len(row):
            continue
        for x in range(img.width):
            if skip and skip[0] <= x < skip[0] + skip[2] and skip[1] <= y < skip[1] + skip[3]:
                continue
            if row[x * 3] or row[x * 3 + 1] or row[x * 3 + 2]:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def blue_share(img):
    near = img.count(lambda r, g, b: abs(r - BLUE[0]) < 30 and abs(g - BLUE[1]) < 30 and abs(b - BLUE[2]) < 30)
    return near / float(img.width * img.height)


class Scene:
    """Where weston put the one window: the scene's corner on the screen,
    and rectangles of the forms' pixels there at scale S."""

    def __init__(self, g):
        self.g = g
        self.x = self.y = None

    def find(self, what, menu=True):
        """The scene's corner from a screenshot, the pointer parked in the
        screen's bottom-right corner (weston draws it): the menu's corner
        on the title, the game window's corner less the overhang in a game."""
        g = self.g
        g.x("xdotool", "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
        time.sleep(0.3)
        shot = g.screenshot(0, 0, *SCREEN)
        box = non_black_box(shot, skip=(SCREEN[0] - 40, SCREEN[1] - 40, 40, 40))
        if box is None:
            raise E2EError("%s: nothing on the screen" % what)
        corner = (0, 0) if menu else GAME_AT
        self.x, self.y = box[0] - corner[0] * S, box[1] - corner[1] * S
        return shot, box

    def rect(self, x, y, w=1, h=1, form=(0, 0)):
        """A rectangle of a form's pixels on the screen: the menu's by
        default, the game window's with form=GAME_AT."""
        return (self.x + (form[0] + x) * S, self.y + (form[1] + y) * S, w * S, h * S)

    def centre(self, box, form=(0, 0)):
        r = self.rect(*box, form=form)
        return r[0] + r[2] // 2, r[1] + r[3] // 2

    def click(self, box):
        g = self.g
        x, y = self.centre(box)
        g.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.2)
        before = g.screenshot(*self.rect(0, 0, *MENU))
        g.x("xdotool", "click", "1")
        return before

    def wait(self, rect, predicate, what, timeout=5):
        return self.g.wait_screen(*rect, predicate, what, timeout=timeout)


def free_corner(scene):
    """A spot of the screen far from the scene: the first corner it leaves free."""
    sx, sy, sw, sh = scene.x, scene.y, SCENE[0] * S, SCENE[1] * S
    for x, y in ((40, 40), (SCREEN[0] - 80, 40), (40, SCREEN[1] - 80), (SCREEN[0] - 80, SCREEN[1] - 80)):
        if x + 60 < sx or x - 20 > sx + sw or y + 60 < sy or y - 20 > sy + sh:
            return x, y
    raise E2EError("no corner of the screen is free of the scene at (%d, %d)" % (sx, sy))


def sweep(g, spot):
    """The pointer far out in every direction, then to the spot. weston (on
    an X server) moves its own pointer by the X pointer's moves, and once
    it has been held the two part; at the screen's edges they meet again."""
    for x, y in ((SCREEN[0] - 1, SCREEN[1] - 1), (0, 0), spot):
        g.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.15)


def ink_beside_scene(g, scene):
    """The places beyond the menu and the game window that show something
    (weston draws its pointer there when it is there): the screen around
    the scene, and the scene's black corners."""
    shot = g.screenshot(0, 0, *SCREEN)
    sx, sy, sw, sh = scene.x, scene.y, SCENE[0] * S, SCENE[1] * S
    places = [(0, 0, SCREEN[0], sy), (0, sy + sh, SCREEN[0], SCREEN[1] - sy - sh), (0, sy, sx, sh),
              (sx + sw, sy, SCREEN[0] - sx - sw, sh),
              scene.rect(MENU[0], 0, SCENE[0] - MENU[0], GAME_AT[1]),
              scene.rect(0, MENU[1], GAME_AT[0], SCENE[1] - MENU[1])]
    inked = []
    for r in places:
        if r[2] > 0 and r[3] > 0:
            part = shot.crop(*r).data
            if part.count(0) != len(part):
                inked.append(r)
    return inked


def keep(g, name):
    """A screenshot of what weston shows, kept where KOMETRIX_SHOTS says."""
    shots = os.environ.get("KOMETRIX_SHOTS")
    if shots:
        g.save_screenshot(os.path.join(shots, name))


def native_on_weston():
    xvfb = harness.Xvfb(wm="", screen="%dx%d" % SCREEN)
    try:
        with harness.Weston(backend="x11", x_display=xvfb.display, size=SCREEN) as weston:
            env = weston.client_env(native=True)
            with harness.Game(display_env=env, audio_driver="dummy") as g:
                g.start(["--scale", str(S)], wait_window=False)
                # xdotool and the screenshots work on the Xvfb that shows weston.
                g.env = dict(g.env, DISPLAY=xvfb.display)
                g.x("xdotool", "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
                g.wait_screen(0, 0, *SCREEN, lambda img: harness.text_pixels(img) >= 40 * S * S,
                              "the title's texts are not shown natively on Wayland", timeout=15)
                time.sleep(0.5)
                scene = Scene(g)
                shot, box = scene.find("the title")
                keep(g, "wayland-title.png")
                # One window, the scene whole: the menu's corner above-left,
                # the game window's bottom near the scene's bottom, the
                # side panel's last ink near its right edge; black where
                # neither the menu nor the game window stands.
                # (The game window's last two rows are black.)
                if not ((SCENE[1] - 4) * S <= box[3] <= SCENE[1] * S
                        and (SCENE[0] - 24) * S <= box[2] <= SCENE[0] * S):
                    raise E2EError("the scene is not whole in one window at scale %d: %r" % (S, box))
                menu = scene.rect(0, 0, *MENU)
                black = [scene.rect(MENU[0], 0, SCENE[0] - MENU[0], GAME_AT[1]),
                         scene.rect(0, MENU[1], GAME_AT[0], SCENE[1] - MENU[1])]
                for r in black:
                    if non_black_box(g.screenshot(*r)) is not None:
                        raise E2EError("something stands beside the menu's overhang at %r" % (r,))
                for caption in ((88, 32, 139, 29), MAIN_OPTIONS):
                    if blue_share(g.screenshot(*scene.rect(*caption))) < 0.08:
                        raise E2EError("the caption at %r is not where scale %d puts it" % (caption, S))
                if harness.text_pixels(g.screenshot(*scene.rect(17 + 300, 17 + 300, 260, 40, GAME_AT))) < 150:
                    raise E2EError('"Druecke Return zum Start" is not in the game window\'s picture')
                if g.proc.poll() is not None:
                    raise E2EError("kometrix exited on Wayland with %s: %s" % (g.proc.returncode, g.stderr()))

                # The mouse on the menu: "Optionen" (the click gives the one
                # window the keys as well), then "Zurueck".
                logo = g.screenshot(*scene.rect(*MAIN_LOGO))
                before = scene.click(MAIN_OPTIONS)
                scene.wait(menu, lambda img: img.data != before.data, 'a click on "Optionen" changed nothing')
                scene.wait(scene.rect(*MAIN_LOGO), lambda img: img.data != logo.data,
                           'a click on "Optionen" did not bring up the options page')
                time.sleep(0.2)
                scene.click(OPT_BACK)
                scene.wait(scene.rect(*MAIN_LOGO), lambda img: img.data == logo.data,
                           'a click on "Zurueck" did not go back to the main menu')

                # Moves far out of the menu: the compositor holds the pointer
                # in it (weston draws no pointer beside the scene), or the
                # game says once that it cannot.
                spot = free_corner(scene)
                sweep(g, spot)
                held = "no pointer constraints" not in g.stderr()
                inked = ink_beside_scene(g, scene)
                keep(g, "wayland-held.png")
                if held and inked:
                    raise E2EError("the pointer left the menu on the title: something shows at %r" % inked)

                # Return: a game; no caption of the menu left.
                g.key("Return")
                scene.wait(scene.rect(88, 32, 139, 29), lambda img: blue_share(img) == 0,
                           "the menu stayed in the game")
                # The pointer is free in a game: the same moves show it out there.
                sweep(g, spot)
                g.wait_screen(spot[0] - 8, spot[1] - 8, 48, 48,
                              lambda img: img.count(lambda r, gg, b: r or gg or b) > 20,
                              "weston shows no pointer beside the scene in a game: the check above proves nothing")
                keep(g, "wayland-free.png")

                # F11: the same window fullscreen (centred at the same scale on
                # this screen), and back; the game goes on.
                g.key("F11")
                full = Scene(g)
                deadline = time.time() + 5
                while True:
                    full.find("fullscreen", menu=False)
                    if (full.x, full.y) == ((SCREEN[0] - SCENE[0] * S) // 2, (SCREEN[1] - SCENE[1] * S) // 2):
                        break
                    if time.time() > deadline:
                        raise E2EError("F11: the scene is not centred fullscreen: at %r" % ((full.x, full.y),))
                    time.sleep(0.1)
                keep(g, "wayland-fullscreen.png")
                g.key("F11")
                time.sleep(1)
                back = Scene(g)
                back.find("back from fullscreen", menu=False)
                keep(g, "wayland-back.png")
                if g.proc.poll() is not None:
                    raise E2EError("kometrix exited after F11 on Wayland: %s" % g.stderr())
                scene = back

                # Escape: game over, which stays; Return: the title.
                g.key("Escape")
                scene.wait(scene.rect(17 + 200, 17 + 150, 280, 40, GAME_AT),
                           lambda img: harness.text_pixels(img) >= 80, "no game-over texts", timeout=10)
                time.sleep(0.3)
                if g.proc.poll() is not None or blue_share(g.screenshot(*scene.rect(88, 32, 139, 29))) > 0:
                    raise E2EError("the game-over screen did not stay")
                g.key("Return")
                scene.wait(scene.rect(88, 32, 139, 29), lambda img: blue_share(img) >= 0.08,
                           "no main menu after the game")

                # Escape: the farewell box centred over the game window; Escape
                # answers it, and the program ends with status 0.
                g.key("Escape")
                box_w, box_h = 589, 125
                ok = ((719 - box_w) // 2 + (box_w - 174) // 2, (377 - box_h) // 2 + box_h - 16 - 25, 81, 25)
                scene.wait(scene.rect(ok[0] + 4, ok[1] + 4, ok[2] - 8, ok[3] - 8, GAME_AT),
                           lambda img: blue_share(img) >= 0.6, "no farewell box over the game window")
                keep(g, "wayland-box.png")
                time.sleep(0.2)
                g.key("Escape")
                code = g.wait_exit(10)
                if code != 0:
                    raise E2EError("native Wayland: exit status %d: %s" % (code, g.stderr()))
                err = g.stderr()
                if not held and err.count("no pointer constraints") != 1:
                    raise E2EError("the missing pointer constraints are not said once: %r" % err)
                if "Segmentation" in err or "(no seat)" in err or "places the windows" in err:
                    raise E2EError("unexpected on stderr: %r" % err)
    finally:
        xvfb.stop()


def headless_weston_without_seat():
    with harness.Weston(backend="headless", xwayland=True) as weston:
        # Natively: one clear line, status 1, no crash.
        env = weston.client_env(native=True)
        with harness.Game(display_env=env, audio_driver="dummy") as g:
            g.start(wait_window=False)
            code = g.wait_exit(20)
            lines = [l for l in g.stderr().splitlines() if l.strip()]
            if code != 1 or len(lines) != 1 or "no seat" not in lines[0]:
                raise E2EError("without a seat: status %s, stderr %r" % (code, g.stderr()))
        # With weston's Xwayland there as well: played on that X display.
        # Nothing can press a key there (Xwayland without a seat ends at the
        # first pointer move of xdotool): the game shows its windows, stays,
        # and ends on a signal as it should.
        env = dict(weston.client_env(native=False), SDL_VIDEODRIVER="wayland")
        with harness.Game(display_env=env, audio_driver="dummy") as g:
            g.start()
            g.wait_window("^Hauptmenue$")
            time.sleep(1)
            if g.proc.poll() is not None:
                raise E2EError("kometrix exited on Xwayland with %s: %s" % (g.proc.returncode, g.stderr()))
            g.proc.send_signal(signal.SIGTERM)
            if g.wait_exit(10) != -signal.SIGTERM:
                raise E2EError("on Xwayland: exit status %d: %s" % (g.proc.returncode, g.stderr()))
            if "playing on the X display" not in g.stderr():
                raise E2EError("the way taken is not said: %r" % g.stderr())


def test():
    headless_weston_without_seat()
    native_on_weston()


if __name__ == "__main__":
    harness.main(test)
