"""A person's key presses, 0.03 to 0.25 s long with the keyboard's
auto-repeat on, act on the screen on which they were made: Return on the
title starts a game; Escape in the game ends it and the game-over screen
stays until a new press; Return or Escape there leads to the title, which
stays until a new press; Escape on the title brings the farewell box. A
key held for a second (auto-repeats and all) acts once as well.

Two quick presses of a key (down 0.05 s, up 0.03 s, down 0.05 s) are two
presses, however close together the release and the new press reach the
program: the second one counts on the screen the first one led to, so two
quick presses of Return leave the game-over screen and start the next game,
and two of Escape leave it and bring the farewell box."""

import time

import harness
from harness import E2EError

# Each press as its times in seconds: down, then up and down again for a
# quick second press.
PRESSES = ((0.03,), (0.1,), (0.25,), (1.0,))
DOUBLE = (0.05, 0.03, 0.05)


def press(g, name, times):
    g.keydown(name)
    for i, t in enumerate(times):
        time.sleep(t)
        if i % 2 == 0:
            g.keyup(name)
        else:
            g.keydown(name)


def title_stays(g, what, seconds=0.5):
    time.sleep(seconds)
    if g.proc.poll() is not None:
        raise E2EError("the program ended after %s: %s" % (what, g.stderr()))
    if g.find_by_title("Bye") is not None:
        raise E2EError("%s started the exit sequence" % what)
    if g.window_gone("^Hauptmenue$"):
        raise E2EError("%s started a game" % what)


def to_game_over(g, times):
    """From the title: Return starts a game, Escape ends it, and the
    game-over screen stays."""
    press(g, "Return", times)
    g.wait_gone("^Hauptmenue$")
    g.wait_focus(g.game_window)
    press(g, "Escape", times)
    g.wait_game_over(stay=0.5)


def test():
    with harness.Game() as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        for times in PRESSES:
            for leave in ("Return", "Escape"):
                started = time.time()
                to_game_over(g, times)
                # The game-over screen: Return or Escape leads to the title,
                # which waits for a press of its own.
                press(g, leave, times)
                g.wait_window("^Hauptmenue$")
                title_stays(g, "the %s that left the game-over screen" % leave)
                print("  presses of %.2f s, game-over left by %s: %.1f s" % (times[0], leave, time.time() - started))

        # Two quick presses. On the title the second Return lands in the game
        # it started, where Return does nothing.
        press(g, "Return", DOUBLE)
        g.wait_gone("^Hauptmenue$")
        time.sleep(0.5)
        if g.game_over_shown() or g.proc.poll() is not None:
            raise E2EError("two quick presses of Return on the title did not start a game")
        # Escape once ends the game (a second one might land before or after
        # the game-over screen starts waiting).
        g.wait_focus(g.game_window)
        press(g, "Escape", DOUBLE[:1])
        g.wait_game_over(stay=0.5)
        # Return twice on the game-over screen: the title, and a new game.
        press(g, "Return", DOUBLE)
        deadline = time.time() + 5
        while g.game_over_shown():
            if time.time() > deadline:
                raise E2EError("the game-over screen stayed after two presses of Return")
            time.sleep(0.03)
        time.sleep(0.5)
        if not g.window_gone("^Hauptmenue$") or g.game_over_shown():
            raise E2EError("the second of two quick presses of Return was lost on the title")
        g.wait_focus(g.game_window)
        press(g, "Escape", DOUBLE[:1])
        g.wait_game_over(stay=0.5)
        # Escape twice on the game-over screen: the title, and the farewell box.
        press(g, "Escape", DOUBLE)
        box = g.wait_box("Bye")
        g.answer_box(box, "Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d" % g.proc.returncode)


if __name__ == "__main__":
    harness.main(test)
