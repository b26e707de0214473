"""The menu stands a third of its size over the game window's top-left
corner, measured from where the game window really is: after the player
(here xdotool, as a window manager would on a drag) moves the game window,
the menu follows on the next pass, at (game - 104, game - 91)."""

import time

import harness
from harness import E2EError


def wait_menu_at(g, menu, x, y, timeout=5):
    deadline = time.time() + timeout
    while True:
        mx, my, _, _ = g.geometry(menu)
        if (mx, my) == (x, y):
            return
        if time.time() > deadline:
            raise E2EError("the menu is at (%d, %d), not at (%d, %d)" % (mx, my, x, y))
        time.sleep(0.05)


def test():
    with harness.Game() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        gx, gy, _, _ = g.geometry(g.game_window)
        wait_menu_at(g, menu, gx - 104, gy - 91)
        for place in ((300, 400), (611, 157)):
            g.x("xdotool", "windowmove", "--sync", g.game_window, str(place[0]), str(place[1]))
            gx, gy, _, _ = g.geometry(g.game_window)
            wait_menu_at(g, menu, gx - 104, gy - 91)
        g.leave_from_title()


if __name__ == "__main__":
    harness.main(test)
