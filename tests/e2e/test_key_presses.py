"""A person's key presses, 0.03 to 0.25 s long with the keyboard's
auto-repeat on, act on the screen on which they were made: Return on the
title starts a game; Escape in the game ends it and the game-over screen
stays until a new press; Return or Escape there leads to the title, which
stays until a new press; Escape on the title brings the farewell box. A
key held for a second (auto-repeats and all) acts once as well."""

import time

import harness
from harness import E2EError

HOLDS = (0.03, 0.1, 0.25, 1.0)


def title_stays(g, what, seconds=0.5):
    time.sleep(seconds)
    if g.proc.poll() is not None:
        raise E2EError("the program ended after %s: %s" % (what, g.stderr()))
    if g.find_by_title("Bye") is not None:
        raise E2EError("%s started the exit sequence" % what)
    if g.window_gone("^Hauptmenue$"):
        raise E2EError("%s started a game" % what)


def test():
    with harness.Game() as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        for hold in HOLDS:
            for leave in ("Return", "Escape"):
                started = time.time()
                # The title: Return starts a game.
                g.key("Return", hold)
                g.wait_gone("^Hauptmenue$")
                # The game: Escape ends it, and the game-over screen stays.
                g.wait_focus(g.game_window)
                g.key("Escape", hold)
                g.wait_game_over(stay=0.5)
                # The game-over screen: Return or Escape leads to the title,
                # which waits for a press of its own.
                g.key(leave, hold)
                g.wait_window("^Hauptmenue$")
                title_stays(g, "the %s that left the game-over screen" % leave)
                print("  presses of %.2f s, game-over left by %s: %.1f s" % (hold, leave, time.time() - started))
        # Escape on the title: the farewell box, and the program ends.
        g.leave_from_title()


if __name__ == "__main__":
    harness.main(test)
