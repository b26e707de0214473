"""A monitor that changes its size while the game is in fullscreen: the
scene is fitted anew. The game starts with --fullscreen on a 3840 x 2160
screen (scale 4); the screen becomes 1920 x 1080 and the scene is drawn at
scale 2, centred, every 2 x 2 block one colour; back at 3840 x 2160 it is
scale 4 again, and the game goes on answering: Escape brings the farewell
box, Escape on it ends the program with status 0.

The screen is an Xephyr whose window on an Xvfb changes size (Xvfb's own
screen cannot). A window manager fits a fullscreen window to the changed
screen (the game learns its new size from the window alone); without one
nothing does, for any program. openbox would, but on an Xephyr it keeps the
old size: the server's Xinerama answer stays at the first screen size while
openbox is connected. So the test, on a bare server, does the window
manager's part itself: right after the screen changes, it gives the
fullscreen window the screen's size, as openbox does on a desktop."""

import time

import harness
from harness import E2EError
from test_fullscreen import Screen, expect_blocks, expect_fullscreen, wait_blue

BIG, SMALL = Screen("3840x2160", 4, "--fullscreen"), Screen("1920x1080", 2, "--fullscreen")


def expect_scene(g, screen):
    """The fullscreen window has the screen's size and shows the title's
    scene at the screen's scale."""
    expect_fullscreen(g, screen)
    wait_blue(g, screen.on_screen(88, 32, 139, 29), '"Starte Spiel" is not where scale %d puts it' % screen.S,
              at_least=0.08)
    wait_blue(g, screen.on_screen(88, 72, 109, 29), '"Optionen" is not where scale %d puts it' % screen.S,
              at_least=0.08)
    # Black left of the scene, sharp blocks in it.
    left = (0, 0, screen.OX, screen.H)
    if g.screenshot(*left).data.count(0) != left[2] * left[3] * 3:
        raise E2EError("the screen left of the scene is not black at scale %d" % screen.S)
    expect_blocks(g, screen, screen.on_screen(0, 0, 312, 100))


def test():
    with harness.Game(screen=BIG.size, wm="", resizable=True) as g:
        g.start(["--fullscreen"])
        expect_scene(g, BIG)
        for screen in (SMALL, BIG):
            began = time.time()
            g.resize_screen(screen.W, screen.H)
            g.x("xdotool", "windowsize", harness.visible_window(g.env, "^Kometrix$"), str(screen.W), str(screen.H))
            expect_scene(g, screen)
            print("%s: the scene at scale %d %.1f s after the change" % (screen.size, screen.S, time.time() - began),
                  flush=True)
        g.key("Escape")
        box_w, box_h = 589, 125
        ok = ((719 - box_w) // 2 + (box_w - 174) // 2, (377 - box_h) // 2 + box_h - 16 - 25, 81, 25)
        wait_blue(g, BIG.on_screen(ok[0] + 4, ok[1] + 4, ok[2] - 8, ok[3] - 8, (0, 0)),
                  "no farewell box in the scene", at_least=0.6)
        g.key("Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d after Escape on the box" % g.proc.returncode)


if __name__ == "__main__":
    harness.main(test)
