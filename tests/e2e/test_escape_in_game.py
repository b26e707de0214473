"""Escape during a game ends it. Faithful to the original rules, the
game-over wait also sees the Escape key's own event and so goes on to the
title screen at once; a tap (released before the title's first look at the
keyboard) therefore lands on the title screen with the program running,
and the menu page chosen before the game is shown again."""

import time

import harness
from harness import E2EError


def test():
    with harness.Game() as g:
        g.start()
        gx, gy, _, _ = g.geometry(g.game_window)
        menu = g.wait_window("^Hauptmenue$")
        mx, my, _, _ = g.geometry(menu)
        # "Optionen" on the main menu: the options page comes up.
        g.click(mx + 88 + 40, my + 72 + 14)
        g.wait_window("^Optionen$")
        g.tap("Return")
        deadline = time.time() + 5
        while not (g.window_gone("^Optionen$") and g.window_gone("^Hauptmenue$")):
            if time.time() > deadline:
                raise E2EError("the menus did not hide when the game started")
            time.sleep(0.05)
        time.sleep(1.0)
        g.tap("Escape")
        # Back on the title, on the options page again.
        g.wait_window("^Optionen$", timeout=10)
        time.sleep(0.5)
        if g.proc.poll() is not None:
            raise E2EError("the program ended instead of showing the title")
        if g.find_by_title("Bye") is not None:
            raise E2EError("a tap of Escape in the game led to the exit sequence")


if __name__ == "__main__":
    harness.main(test)
