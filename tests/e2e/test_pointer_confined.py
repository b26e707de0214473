"""The pointer is held inside the main menu's rectangle on every menu page:
on the main menu, the options, the ship classes (a row shorter than the
main menu) and the information page a relative move far outside stops at
that rectangle's edge (a warp would ignore
the confinement, a person's mouse does not), also after a game started
from the options, when that page stands alone. While a game runs the pointer
is free, and so it is when the farewell box comes up."""

import time

import harness
from harness import E2EError

MAIN_OPTIONS = (88, 72, 109, 29)   # Form3 Label4 "Optionen"
MAIN_CLASS = (88, 112, 153, 33)    # Form3 Label6 "Schiffsklasse"
MAIN_INFO = (88, 152, 133, 29)     # Form3 Label5 "Information"
OPT_BACK = (110, 208, 95, 29)      # Form4 Label2 "Zurueck"
CLASS_2 = (136, 64, 139, 53)       # Form5 Image3 (a choice leads back)
INFO_BACK = (112, 200, 95, 29)     # Form6 Label2 "Zurueck"

FAR = ((-3000, -3000), (3000, 3000), (-3000, 3000), (3000, -3000))


def stops_inside(g, rect):
    """Whether relative moves far out in every direction, each from the
    rectangle's centre, end inside it."""
    x, y, w, h = rect
    for dx, dy in FAR:
        g.xi("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        g.xi("xdotool", "mousemove_relative", "--", str(dx), str(dy))
        px, py = g.pointer()
        if not (x <= px < x + w and y <= py < y + h):
            return False, (dx, dy, px, py)
    return True, None


def expect_confined(g, rect, page, timeout=3):
    deadline = time.time() + timeout
    while True:
        ok, where = stops_inside(g, rect)
        if ok:
            return
        if time.time() > deadline:
            raise E2EError("on the %s page a move by %d,%d left the menu %s: pointer at %d,%d"
                           % ((page,) + where[:2] + (rect,) + where[2:]))
        time.sleep(0.1)


def expect_bottom_row(g, rect, what):
    """A move far down from the rectangle's centre stops on its last row:
    the whole rectangle, not a shorter page's."""
    x, y, w, h = rect
    g.xi("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
    g.xi("xdotool", "mousemove_relative", "--", "0", "3000")
    px, py = g.pointer()
    if py != y + h - 1:
        raise E2EError("%s: a move down stopped at row %d, the menu's last row is %d" % (what, py, y + h - 1))


def expect_free(g, start, what):
    g.xi("xdotool", "mousemove", str(start[0]), str(start[1]))
    g.xi("xdotool", "mousemove_relative", "--", "-3000", "-3000")
    if g.pointer() != (0, 0):
        raise E2EError("the pointer is held %s: %s" % (what, g.pointer()))


def test():
    with harness.Game() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        rect = g.geometry(menu)
        expect_confined(g, rect, "main menu")
        for open_box, name, back in ((MAIN_OPTIONS, "^Optionen$", OPT_BACK),
                                     (MAIN_CLASS, "^Schiffsklasse$", CLASS_2),
                                     (MAIN_INFO, "^Information$", INFO_BACK)):
            g.click_control(menu, open_box)
            page = g.wait_window(name)
            # The main menu's rectangle, whichever page stands in front.
            expect_confined(g, rect, name.strip("^$"))
            g.click_control(page, back)
            g.wait_gone(name)
            expect_confined(g, rect, "main menu (again)")

        # A game started from the options: the next title shows that page
        # alone, the main menu hidden beneath it, and the pointer is held in
        # the main menu's rectangle all the same, down to its last row.
        expect_bottom_row(g, rect, "the main menu")
        g.click_control(menu, MAIN_OPTIONS)
        page = g.wait_window("^Optionen$")
        g.key("Return")
        g.wait_gone("^Optionen$")
        g.end_game(page="^Optionen$")
        if not g.window_gone("^Hauptmenue$"):
            raise E2EError("the main menu came back beneath the options after a game")
        expect_confined(g, rect, "options alone")
        expect_bottom_row(g, rect, "the options alone")
        g.click_control(g.wait_window("^Optionen$"), OPT_BACK)
        menu = g.wait_window("^Hauptmenue$")

        # A game: the pointer goes where it likes.
        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        time.sleep(0.2)
        expect_free(g, (rect[0] + 100, rect[1] + 100), "during a game")
        g.end_game()
        expect_confined(g, rect, "main menu after a game")

        # The farewell box: the pointer must reach it, wherever it stands.
        g.key("Escape")
        box = g.wait_box("Bye")
        expect_free(g, (rect[0] + 100, rect[1] + 100), "with the farewell box up")
        g.answer_box(box, "Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d" % g.proc.returncode)


if __name__ == "__main__":
    harness.main(test)
