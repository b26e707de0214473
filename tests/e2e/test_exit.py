"""Leaving the program: Escape on the title screen, "Beenden" in the main
menu and the game window's close button during a game all bring up the
farewell box "Bye"; the program waits for it, and either answer ends it
with status 0. Leaving without a better score leaves the highscore file
exactly as it was, and creates none where there was none; a game with
points closed by its window keeps its score."""

import os

import harness
from harness import E2EError
from test_faults import make_points, start_game, stored_score

BEENDEN = (88, 192, 107, 29)  # Form3 Label2


def expect_farewell(g, answer):
    box = g.wait_box("Bye")
    # The box is modal: the program waits for the answer.
    if g.proc.poll() is not None:
        raise E2EError("the program ended before the farewell box was answered")
    g.answer_box(box, answer)
    code = g.wait_exit(10)
    if code != 0:
        raise E2EError("exit status %d after answering the farewell box with %s" % (code, answer))


def leftovers(folder):
    """Files the program has no business leaving in its folder."""
    expected = {"kometrix", "Sound", "Highscore", "audio.raw", "stderr.txt"}
    return sorted(set(os.listdir(folder)) - expected)


def test():
    # Escape on the title, answered with Cancel.
    with harness.Game(highscore=b" 1234 \r\n") as g:
        before = harness.file_state(g.highscore_path())
        g.start()
        g.wait_window("^Hauptmenue$")
        g.key("Escape")
        expect_farewell(g, "Escape")
        if harness.file_state(g.highscore_path()) != before:
            raise E2EError("the highscore file was rewritten: %r" % open(g.highscore_path(), "rb").read())
        if leftovers(g.folder):
            raise E2EError("files left in the program folder: %s" % leftovers(g.folder))

    # "Beenden" in the main menu, answered with OK (the homepage cannot open
    # here; the program ends all the same).
    with harness.Game() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        g.click_control(menu, BEENDEN)
        expect_farewell(g, "Return")
        if os.path.exists(g.highscore_path()):
            raise E2EError("a highscore file was written without a score")
        if leftovers(g.folder):
            raise E2EError("files left in the program folder: %s" % leftovers(g.folder))

    # The game window's close button during a game with points: the score
    # kept, then the farewell box.
    with harness.Game(highscore=b" 0 \r\n") as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        start_game(g)
        scored = make_points(g)
        g.close_window(g.game_window)
        expect_farewell(g, "Escape")
        if not scored:
            print("no points made: only the farewell box and the exit checked")
        elif stored_score(g.highscore_path()) <= 0:
            raise E2EError("the points of the game were not kept when its window was closed")


if __name__ == "__main__":
    harness.main(test)
