"""Pause as a player meets it: P during a game holds it, "Pause" stands in
the middle of the playfield and nothing moves (two pictures a second apart
are the same, the side panel too); P again lets it go on (the background
scrolls again); the Pause key does the same; Escape while it stands ends the
game as ever, onto the game-over screen.

With KOMETRIX_PAUSE_SHOT set to a file name, the screen of the held game is
saved there as PNG."""

import os
import time

import harness
from harness import E2EError

# The middle of the playfield, where the sign stands (playfield pixels).
SIGN = (200, 130, 167, 80)


def sign_shown(img):
    return harness.text_pixels(img) >= 60


def test():
    with harness.Game() as g:
        g.start()
        gx, gy, gw, gh = g.geometry(g.game_window)
        px, py = gx + 17, gy + 17
        g.wait_window("^Hauptmenue$")
        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        g.wait_focus(g.game_window)

        for key in ("p", "Pause"):
            # The game runs: the playfield changes from one moment to the next.
            a = g.screenshot(px, py, 567, 343)
            time.sleep(0.2)
            if g.screenshot(px, py, 567, 343).data == a.data:
                raise E2EError("the game does not run before %s" % key)
            g.key(key)
            g.wait_screen(px + SIGN[0], py + SIGN[1], SIGN[2], SIGN[3], sign_shown,
                          "no 'Pause' in the middle of the playfield after %s" % key)
            first = g.screenshot(gx, gy, gw, gh)
            time.sleep(1.0)
            second = g.screenshot(gx, gy, gw, gh)
            if first.data != second.data:
                raise E2EError("the game window changed while the game stood (%s)" % key)
            shot = os.environ.get("KOMETRIX_PAUSE_SHOT")
            if shot and key == "p":
                g.save_screenshot(shot)
            # The same key again: the sign goes and the game runs on.
            g.key(key)
            g.wait_screen(px + SIGN[0], py + SIGN[1], SIGN[2], SIGN[3], lambda img: not sign_shown(img),
                          "'Pause' stays after %s again" % key)
            b = g.screenshot(px, py, 567, 343)
            g.wait_screen(px, py, 567, 343, lambda img: img.data != b.data,
                          "the game does not run on after %s again" % key)

        # Escape while the game stands ends it onto the game-over screen.
        g.key("p")
        g.wait_screen(px + SIGN[0], py + SIGN[1], SIGN[2], SIGN[3], sign_shown, "no 'Pause' after p")
        g.key("Escape")
        g.wait_game_over()
        g.key("Return")
        g.wait_window("^Hauptmenue$")


if __name__ == "__main__":
    harness.main(test)
