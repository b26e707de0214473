"""Fifty games in a row do not make the program grow: the title with its
music, a game, Escape, the game-over screen, Return, the title again, and so
on. The title music is loaded at every title start and freed at every game
start, so a leak there shows in the resident memory."""

import time

import harness
from harness import E2EError

ROUNDS = 50
ALLOWED_GROWTH_KIB = 5 * 1024


def test():
    # The disk driver really mixes the music, as a sound card would.
    with harness.Game(audio_driver="disk") as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        started = time.time()
        rss = {}
        for n in range(1, ROUNDS + 1):
            g.key("Return")
            g.wait_gone("^Hauptmenue$")
            # The game-over screen's staying is the key tests' business.
            g.end_game(stay=0)
            if n in (5, ROUNDS):
                time.sleep(0.3)  # let the title music get going
                rss[n] = g.rss_kib()
        if g.proc.poll() is not None:
            raise E2EError("the program ended during the games")
        growth = rss[ROUNDS] - rss[5]
        print("%d rounds in %.1f s; VmRSS %d KiB after round 5, %d KiB after round %d"
              % (ROUNDS, time.time() - started, rss[5], rss[ROUNDS], ROUNDS))
        if growth > ALLOWED_GROWTH_KIB:
            raise E2EError("VmRSS grew by %d KiB between round 5 and round %d" % (growth, ROUNDS))
        # And the program still leaves cleanly.
        g.leave_from_title()


if __name__ == "__main__":
    harness.main(test)
