"""Leaving the program: Escape on the title screen and "Beenden" in the main
menu both bring up the farewell box "Bye"; the program waits for it, and
either answer ends it with status 0. Leaving without a better score leaves
the highscore file exactly as it was, and creates none where there was none."""

import os

import harness
from harness import E2EError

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


if __name__ == "__main__":
    harness.main(test)
