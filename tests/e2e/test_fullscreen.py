"""Fullscreen, as a player uses it on a 1920 x 1080 screen: F11 on the title
shows the whole scene (the game window and the menu overhanging it) at scale
2, centred, every 2 x 2 block one colour; the mouse clicks the menu entries
there; a game started in fullscreen goes on in a window of 719 x 377 after
F11 and back in fullscreen after another; game over, the title and the
farewell box all show in the one window; Escape on the box ends the program
with status 0."""

import os
import time

import harness
from harness import E2EError

S = 2
OX, OY = 137, 72  # the scene's corner: (1920 - 823 * 2) / 2, (1080 - 468 * 2) / 2
BLUE = (128, 128, 255)  # the menu captions and the buttons' faces


def on_screen(x, y, w=1, h=1, form=(-104, -91)):
    """A rectangle of a form's pixels (the main menu's by default; the game
    window's with form=(0, 0)) on the screen at scale 2."""
    return (OX + (form[0] + 104 + x) * S, OY + (form[1] + 91 + y) * S, w * S, h * S)


GAME = (0, 0)


def blue_share(g, rect):
    img = g.screenshot(*rect)
    near = img.count(lambda r, gg, b: abs(r - BLUE[0]) < 30 and abs(gg - BLUE[1]) < 30 and abs(b - BLUE[2]) < 30)
    return near / float(img.width * img.height)


def wait_blue(g, rect, what, at_least=None, at_most=None):
    deadline = time.time() + 5
    while True:
        share = blue_share(g, rect)
        if (at_least is None or share >= at_least) and (at_most is None or share <= at_most):
            return
        if g.proc.poll() is not None:
            raise E2EError("kometrix exited with %s: %s" % (g.proc.returncode, g.stderr()))
        if time.time() > deadline:
            raise E2EError("%s (blue share %.2f)" % (what, share))
        time.sleep(0.1)


def expect_fullscreen(g):
    deadline = time.time() + 5
    while True:
        window = harness.visible_window(g.env, "^Kometrix$")
        if window and g.geometry(window)[2:] == (1920, 1080):
            return window
        if time.time() > deadline:
            raise E2EError("no fullscreen window: %r" % ((g.geometry(window) if window else None),))
        time.sleep(0.05)


def expect_blocks(g, rect):
    """Every 2 x 2 block of the rectangle (aligned with the scene) is one colour."""
    img = g.screenshot(*rect)
    for y in range(0, img.height - 1, 2):
        for x in range(0, img.width - 1, 2):
            c = img.at(x, y)
            if img.at(x + 1, y) != c or img.at(x, y + 1) != c or img.at(x + 1, y + 1) != c:
                raise E2EError("the block at (%d, %d) of %s is not one colour" % (x, y, rect))


def playfield_text(g, x, y, w, h):
    return harness.text_pixels(g.screenshot(*on_screen(17 + x, 17 + y, w, h, GAME)))


def test():
    with harness.Game(screen="1920x1080") as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        g.key("F11")
        expect_fullscreen(g)
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the menu window is still up beside the fullscreen window")
        # The menu's captions at their scaled places, the title's text in
        # the playfield, and sharp blocks.
        wait_blue(g, on_screen(88, 32, 139, 29), '"Starte Spiel" is not where scale 2 puts it', at_least=0.08)
        wait_blue(g, on_screen(88, 72, 109, 29), '"Optionen" is not where scale 2 puts it', at_least=0.08)
        deadline = time.time() + 5
        while playfield_text(g, 300, 300, 260, 40) < 150:
            if time.time() > deadline:
                raise E2EError('"Druecke Return zum Start" is not in the scaled playfield')
            time.sleep(0.1)
        expect_blocks(g, on_screen(17, 17, 300, 120, GAME))
        g.save_screenshot(os.path.join(g.folder, "fullscreen-title.png"))

        # The mouse reaches the menu: "Optionen", then "Zurueck".
        reset_button = on_screen(200, 70, 50, 35)  # the face of "Highscore zuruecksetzen"
        wait_blue(g, reset_button, "something blue where the options' button will be", at_most=0.05)
        g.click(*[v + d // 2 for v, d in zip(on_screen(88, 72)[:2], (109 * S, 29 * S))])
        wait_blue(g, reset_button, 'a click on "Optionen" did not bring up the options', at_least=0.6)
        g.click(*[v + d // 2 for v, d in zip(on_screen(110, 208)[:2], (95 * S, 29 * S))])
        wait_blue(g, reset_button, 'a click on "Zurueck" did not go back to the main menu', at_most=0.05)

        # Return: a game, the menu's place black.
        g.key("Return")
        wait_blue(g, on_screen(10, 10, 80, 70), "the menu stayed in the game", at_most=0.0)

        # F11: the game window, 719 x 377, and the game goes on.
        time.sleep(0.5)
        g.key("F11")
        deadline = time.time() + 5
        while True:
            window = harness.visible_window(g.env, "^Kometrix$")
            if window and g.geometry(window)[2:] == (719, 377):
                break
            if time.time() > deadline:
                raise E2EError("F11 in fullscreen did not bring back the game window")
            time.sleep(0.05)
        gx, gy, _, _ = g.geometry(window)
        first = g.screenshot(gx + 17, gy + 17, 569, 345).data
        time.sleep(0.5)
        if g.screenshot(gx + 17, gy + 17, 569, 345).data == first or not g.window_gone("^Hauptmenue$"):
            raise E2EError("the game does not go on in the window")

        # F11: fullscreen again; Escape: game over in the one window.
        g.key("F11")
        expect_fullscreen(g)
        time.sleep(0.3)
        g.key("Escape")
        deadline = time.time() + 10
        while playfield_text(g, 200, 150, 280, 40) < 80:
            if time.time() > deadline:
                raise E2EError("no game-over texts in fullscreen")
            time.sleep(0.1)
        time.sleep(0.3)
        if playfield_text(g, 200, 150, 280, 40) < 80 or g.proc.poll() is not None:
            raise E2EError("the game-over screen did not stay")
        g.save_screenshot(os.path.join(g.folder, "fullscreen-game-over.png"))

        # Return: the title, its menu in the scene; Escape: the farewell box
        # in the scene, at scale 2, centred over the game window.
        g.key("Return")
        wait_blue(g, on_screen(88, 32, 139, 29), "no main menu after the game", at_least=0.08)
        g.key("Escape")
        box_w, box_h = 589, 125
        ok = ((719 - box_w) // 2 + (box_w - 174) // 2, (377 - box_h) // 2 + box_h - 16 - 25, 81, 25)
        wait_blue(g, on_screen(ok[0] + 4, ok[1] + 4, ok[2] - 8, ok[3] - 8, GAME), "no farewell box in the scene",
                  at_least=0.6)
        g.save_screenshot(os.path.join(g.folder, "fullscreen-box.png"))
        g.key("Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d after Escape on the box" % g.proc.returncode)


if __name__ == "__main__":
    harness.main(test)
