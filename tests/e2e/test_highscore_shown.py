"""The stored highscore is shown: the game window's highscore label reads
"Highscore 1234" with a file holding 1234 and "Highscore 0" without a file,
on the title screen and unchanged in the game that follows. Playing a game
that scores nothing and leaving does not rewrite the file."""

import os

import harness
from harness import E2EError

LABEL7 = (608, 8, 105, 17)  # Form1's highscore label, white text


def label7(g, gx, gy):
    return g.screenshot(gx + LABEL7[0], gy + LABEL7[1], LABEL7[2], LABEL7[3])


def run(highscore):
    """Title, a game ended at once, title, exit; the highscore label as the
    title showed it (its white pixels) and the file's state before and after."""
    with harness.Game(highscore=highscore) as g:
        before = harness.file_state(g.highscore_path()) if highscore is not None else None
        g.start()
        gx, gy, _, _ = g.geometry(g.game_window)
        g.wait_window("^Hauptmenue$")
        # The title fills the label as soon as it starts.
        title = g.wait_screen(gx + LABEL7[0], gy + LABEL7[1], LABEL7[2], LABEL7[3],
                              lambda img: harness.white_pixels(img) > 20,
                              "the highscore label stays empty on the title")
        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        # Every pass of the game writes the label again, with the same text.
        g.wait_screen(gx + LABEL7[0], gy + LABEL7[1], LABEL7[2], LABEL7[3],
                      lambda img: img.data == title.data,
                      "the highscore label changed when the game started")
        g.end_game()
        if label7(g, gx, gy).data != title.data:
            raise E2EError("the highscore label changed after a game without points")
        g.leave_from_title()
        after = harness.file_state(g.highscore_path()) if os.path.exists(g.highscore_path()) else None
        return harness.white_pixels(title), before, after


def test():
    with_file, before, after = run(b" 1234 \r\n")
    if after != before:
        raise E2EError("the highscore file was rewritten by a game without points: %r" % (after,))
    without_file, _, after = run(None)
    if after is not None:
        raise E2EError("a highscore file appeared after a game without points: %r" % (after,))
    # "Highscore 1234" has three digits more than "Highscore 0": at least
    # some 8 pixels of ink for each of them.
    if with_file < without_file + 24:
        raise E2EError("the label shows no more with the file (%d white pixels) than without (%d)"
                       % (with_file, without_file))


if __name__ == "__main__":
    harness.main(test)
