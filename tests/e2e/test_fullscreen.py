"""Fullscreen, as a player uses it, on the screens people have: a 1920 x 1080
monitor (scale 2), a 2560 x 1440 one (scale 3) and a 3840 x 2160 one
(scale 4). F11 on the title (or
--fullscreen at start) shows the whole scene (the game window and the menu
overhanging it) at the largest whole scale, centred, every s x s block one
colour; the mouse clicks the menu entries there; a game started in
fullscreen goes on in a window of 719 x 377 after F11 and back in fullscreen
after another; game over, the title and the farewell box all show in the one
window; Escape on the box ends the program with status 0."""

import os
import time

import harness
from harness import E2EError

SCENE_W, SCENE_H = 823, 468  # the game window and the menu's overhang, layout pixels
BLUE = (128, 128, 255)  # the menu captions and the buttons' faces
GAME = (0, 0)


class Screen:
    """One row of the table: the monitor, how the game goes fullscreen on
    it, and where the scene lands there."""

    def __init__(self, size, scale, start, server_args=(), note=""):
        self.size = size
        self.server_args = server_args
        self.note = note
        self.W, self.H = (int(v) for v in size.split("x"))
        self.S = scale
        self.start = start  # "F11" on the title, or "--fullscreen" at exec
        # The scene's corner: centred, black around it.
        self.OX, self.OY = (self.W - SCENE_W * scale) // 2, (self.H - SCENE_H * scale) // 2

    def __str__(self):
        return "%s (scale %d, %s%s)" % (self.size, self.S, self.start, self.note)

    def on_screen(self, x, y, w=1, h=1, form=(-104, -91)):
        """A rectangle of a form's pixels (the main menu's by default; the
        game window's with form=GAME) on the screen."""
        S = self.S
        return (self.OX + (form[0] + 104 + x) * S, self.OY + (form[1] + 91 + y) * S, w * S, h * S)

    def centre(self, x, y, w, h, form=(-104, -91)):
        rx, ry, rw, rh = self.on_screen(x, y, w, h, form)
        return rx + rw // 2, ry + rh // 2


SCREENS = [
    Screen("1920x1080", 2, "F11"),
    # A third of a pixel is no whole number in the X server's fixed point:
    # every window pixel must still take the scene pixel it lies in.
    Screen("2560x1440", 3, "F11"),
    Screen("3840x2160", 4, "--fullscreen"),
    # A server that shares no memory with the game (a display on another
    # machine): the server enlarges the scene itself.
    Screen("1920x1080", 2, "F11", server_args=("-extension", "MIT-SHM"), note=", no shared memory"),
]


def blue_share(g, rect):
    img = g.screenshot(*rect)
    near = img.count(lambda r, gg, b: abs(r - BLUE[0]) < 30 and abs(gg - BLUE[1]) < 30 and abs(b - BLUE[2]) < 30)
    return near / float(img.width * img.height)


def wait_blue(g, rect, what, at_least=None, at_most=None, timeout=5):
    deadline = time.time() + timeout
    while True:
        share = blue_share(g, rect)
        if (at_least is None or share >= at_least) and (at_most is None or share <= at_most):
            return
        if g.proc.poll() is not None:
            raise E2EError("kometrix exited with %s: %s" % (g.proc.returncode, g.stderr()))
        if time.time() > deadline:
            raise E2EError("%s (blue share %.2f)" % (what, share))
        time.sleep(0.1)


def expect_window_sized(g, size, what, timeout=5):
    """The game's window of this size, once it shows."""
    deadline = time.time() + timeout
    while True:
        window = harness.visible_window_sized(g.env, "^Kometrix$", size)
        if window:
            return window
        if time.time() > deadline:
            raise E2EError("%s: %s" % (what, harness.windows_named(g.env, "^Kometrix$")))
        time.sleep(0.05)


def expect_fullscreen(g, screen, timeout=5):
    return expect_window_sized(g, (screen.W, screen.H), "no fullscreen window", timeout)


def expect_blocks(g, screen, rect):
    """Every s x s block of the rectangle (aligned with the scene) is one colour."""
    img = g.screenshot(*rect)
    S, d = screen.S, img.data
    for y in range(0, img.height - S + 1, S):
        for x in range(0, img.width - S + 1, S):
            k = (y * img.width + x) * 3
            row = d[k:k + 3] * S
            for yy in range(S):
                kk = ((y + yy) * img.width + x) * 3
                if d[kk:kk + 3 * S] != row:
                    raise E2EError("the block at (%d, %d) of %s is not one colour" % (x, y, rect))


def playfield_text(g, screen, x, y, w, h):
    return harness.text_pixels(g.screenshot(*screen.on_screen(17 + x, 17 + y, w, h, GAME)))


def shot(g, screen, name):
    """The whole screen as a picture, where KOMETRIX_SHOTS names a folder."""
    folder = os.environ.get("KOMETRIX_SHOTS")
    if folder:
        g.save_screenshot(os.path.join(folder, "fullscreen-%s%s-%s.png" % (
            screen.size, "-noshm" if screen.server_args else "", name)))


def play(screen):
    with harness.Game(screen=screen.size, server_args=screen.server_args) as g:
        if screen.start == "F11":
            g.start()
            g.wait_window("^Hauptmenue$")
            g.key("F11")
        else:
            g.start([screen.start])
        expect_fullscreen(g, screen)
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the menu window is still up beside the fullscreen window")
        # The menu's captions at their scaled places, the title's text in
        # the playfield, and sharp blocks.
        wait_blue(g, screen.on_screen(88, 32, 139, 29), '"Starte Spiel" is not where the scale puts it',
                  at_least=0.08)
        wait_blue(g, screen.on_screen(88, 72, 109, 29), '"Optionen" is not where the scale puts it', at_least=0.08)
        deadline = time.time() + 5
        while playfield_text(g, screen, 300, 300, 260, 40) < 150 * screen.S * screen.S // 4:
            if time.time() > deadline:
                raise E2EError('"Druecke Return zum Start" is not in the scaled playfield')
            time.sleep(0.1)
        # Outside the scene the screen is black (once a desktop's fade-in of
        # a new window, mutter's, is over).
        for rect in ((0, 0, screen.W, screen.OY), (0, 0, screen.OX, screen.H)):
            if rect[2] > 0 and rect[3] > 0:
                g.wait_screen(*rect, lambda img: img.data.count(0) == len(img.data),
                              "the screen around the scene is not black: %s" % (rect,), timeout=1)
        expect_blocks(g, screen, screen.on_screen(17, 17, 300, 120, GAME))
        expect_blocks(g, screen, screen.on_screen(0, 0, 312, 100))
        shot(g, screen, "title")

        # The mouse reaches the menu: "Optionen", then "Zurueck".
        reset_button = screen.on_screen(200, 70, 50, 35)  # the face of "Highscore zuruecksetzen"
        wait_blue(g, reset_button, "something blue where the options' button will be", at_most=0.05)
        g.click(*screen.centre(88, 72, 109, 29))
        wait_blue(g, reset_button, 'a click on "Optionen" did not bring up the options', at_least=0.6)
        g.click(*screen.centre(110, 208, 95, 29))
        wait_blue(g, reset_button, 'a click on "Zurueck" did not go back to the main menu', at_most=0.05)

        # Return: a game, the menu's place black.
        g.key("Return")
        wait_blue(g, screen.on_screen(10, 10, 80, 70), "the menu stayed in the game", at_most=0.0)
        # The game plays in the scene: the playfield moves, in sharp blocks.
        playfield = screen.on_screen(17, 17, 567, 343, GAME)
        first = g.screenshot(*playfield).data
        time.sleep(0.3)
        if g.screenshot(*playfield).data == first:
            raise E2EError("the playfield does not move in fullscreen")
        expect_blocks(g, screen, screen.on_screen(17, 17, 300, 120, GAME))

        # F11: the game window, 719 x 377, and the game goes on.
        time.sleep(0.5)
        g.key("F11")
        window = expect_window_sized(g, (719, 377), "F11 in fullscreen did not bring back the game window")
        gx, gy, _, _ = g.geometry(window)
        first = g.screenshot(gx + 17, gy + 17, 569, 345).data
        time.sleep(0.5)
        if g.screenshot(gx + 17, gy + 17, 569, 345).data == first or not g.window_gone("^Hauptmenue$"):
            raise E2EError("the game does not go on in the window")

        # F11: fullscreen again; Escape: game over in the one window.
        g.key("F11")
        expect_fullscreen(g, screen)
        time.sleep(0.3)
        g.key("Escape")
        enough = 80 * screen.S * screen.S // 4
        deadline = time.time() + 10
        while playfield_text(g, screen, 200, 150, 280, 40) < enough:
            if time.time() > deadline:
                raise E2EError("no game-over texts in fullscreen")
            time.sleep(0.1)
        time.sleep(0.3)
        if playfield_text(g, screen, 200, 150, 280, 40) < enough or g.proc.poll() is not None:
            raise E2EError("the game-over screen did not stay")
        shot(g, screen, "game-over")

        # Return: the title, its menu in the scene; Escape: the farewell box
        # in the scene, at the scene's scale, centred over the game window.
        g.key("Return")
        wait_blue(g, screen.on_screen(88, 32, 139, 29), "no main menu after the game", at_least=0.08)
        g.key("Escape")
        box_w, box_h = 589, 125
        ok = ((719 - box_w) // 2 + (box_w - 174) // 2, (377 - box_h) // 2 + box_h - 16 - 25, 81, 25)
        wait_blue(g, screen.on_screen(ok[0] + 4, ok[1] + 4, ok[2] - 8, ok[3] - 8, GAME),
                  "no farewell box in the scene", at_least=0.6)
        shot(g, screen, "box")
        g.key("Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d after Escape on the box" % g.proc.returncode)


def test():
    for screen in SCREENS:
        began = time.time()
        try:
            play(screen)
        except E2EError as e:
            raise E2EError("%s: %s" % (screen, e)) from e
        print("%s: passed in %.1f s" % (screen, time.time() - began), flush=True)


if __name__ == "__main__":
    harness.main(test)
