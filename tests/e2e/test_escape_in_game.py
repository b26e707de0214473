"""Escape during a game ends it, and the next title screen opens on the menu
page that was showing when the game started (MenuPage keeps its value)."""

import time

import harness
from harness import E2EError


def test():
    with harness.Game() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        mx, my, _, _ = g.geometry(menu)
        # "Optionen" on the main menu: the options page comes up.
        g.click(mx + 88 + 40, my + 72 + 14)
        g.wait_window("^Optionen$")
        g.key("Return")
        g.wait_gone("^Optionen$")
        g.wait_gone("^Hauptmenue$")
        time.sleep(1.0)
        g.end_game(page="^Optionen$")
        time.sleep(0.5)
        if g.proc.poll() is not None:
            raise E2EError("the program ended instead of showing the title")
        if g.find_by_title("Bye") is not None:
            raise E2EError("Escape in the game led to the exit sequence")


if __name__ == "__main__":
    harness.main(test)
