"""A person's key presses, 0.03 to 0.25 s long with the keyboard's
auto-repeat on, act on the screen on which they were made: Return on the
title starts a game; Escape in the game ends it and the game-over screen
stays until a new press; Return or Escape there leads to the title, which
stays until a new press; Escape on the title brings the farewell box. A
key held for a second (auto-repeats and all) acts once as well.

Space held down as fire through the end of a game, the title and the
Return that starts the next game fires in that game from its first
moments: only a Space that chose a menu entry is kept out of a game.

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


# A column of the weapon bar "E" (window pixels): the bar's top row is 32,
# and a shot takes 19 rows off it.
WEAPON_BAR_TOP = (628, 40)


def weapon_bar_full(g):
    gx, gy, _, _ = g.geometry(g.game_window)
    r, gr, b = g.screenshot(gx + WEAPON_BAR_TOP[0], gy + WEAPON_BAR_TOP[1], 1, 1).at(0, 0)
    return r > 96 and gr < 48 and b < 48


def fire_held_into_the_next_game(g):
    """Space held from a game through its game-over screen and the title:
    the title takes no entry for it (it would start a game), and the next
    game's weapon bar drops."""
    g.key("Return")
    g.wait_gone("^Hauptmenue$")
    g.wait_focus(g.game_window)
    g.keydown("space")
    try:
        g.key("Escape")
        g.wait_game_over(stay=0.3)
        g.key("Return")
        g.wait_window("^Hauptmenue$")
        title_stays(g, "Space held on the title", 0.3)
        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        started = time.time()
        # The first shot leaves after about a tenth of a second; with the
        # key kept from the game the bar would stay full for as long as it
        # is held. Three seconds is time enough on a busy machine.
        while weapon_bar_full(g):
            if time.time() - started > 3:
                raise E2EError("Space held into a new game fired nothing in 3 s")
            time.sleep(0.02)
        print("  Space held into a new game: the weapon bar dropped after %.2f s" % (time.time() - started))
    finally:
        g.keyup("space")
    g.end_game()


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

        fire_held_into_the_next_game(g)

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
