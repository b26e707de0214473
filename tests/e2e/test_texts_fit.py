"""Texts that fit, seen on the real screen: on the title screen "Druecke
Return zum Start" ends inside the playfield, every caption of the main menu
lies inside its laid-out box, and a click on the last letter of a menu entry
acts."""

import harness
from harness import E2EError

TEXT = harness.TEXT  # the colour of texts printed into the playfield
FIELD_W, FIELD_H = 567, 343

# The main menu's entries: (left, top, width, height) as laid out.
MENU_ENTRIES = {
    "Starte Spiel": (88, 32, 139, 29),
    "Optionen": (88, 72, 109, 29),
    "Schiffsklasse": (88, 112, 153, 33),
    "Information": (88, 152, 133, 29),
    "Beenden": (88, 192, 107, 29),
}
PANEL = (16, 16, 281, 241)  # the black panel of the menu window
BANNER_RIGHT = 72           # the banner picture ends here; captions lie right of it
OPT_BACK = (110, 208, 95, 29)   # "Zurueck" on the options page
INFO_BACK = (112, 200, 95, 29)  # "Zurueck" on the information page


def is_text(p):
    return all(abs(a - b) < 12 for a, b in zip(p, TEXT))


def ink_bounds(img, x0, y0, x1, y1, test):
    """(left, top, right, bottom), inclusive, of the pixels passing test in
    the rectangle, and their number."""
    left = top = 10 ** 6
    right = bottom = -1
    n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            if test(img.at(x, y)):
                n += 1
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
    return (left, top, right, bottom), n


def title_text_inside(field):
    """Whether "Druecke Return zum Start" stands at (300, 300) and ends
    clear of the playfield's right edge: its ink starts at x 300 or just
    after, and nothing of it lies in the last ten columns."""
    (left, top, right, bottom), n = ink_bounds(field, 280, 296, FIELD_W, 330, is_text)
    if n < 200:
        return False
    return 300 <= left <= 303 and 300 <= top and bottom < 330 and right < FIELD_W - 10


def test():
    with harness.Game() as g:
        g.start()
        gx, gy, _, _ = g.geometry(g.game_window)
        px, py = gx + 17, gy + 17  # the playfield's inner area
        menu = g.wait_window("^Hauptmenue$")
        mx, my, mw, mh = g.geometry(menu)

        # The title text, whole and inside the playfield. A drifting enemy
        # may pass behind it: look again then.
        field = g.wait_screen(px, py, FIELD_W, FIELD_H, title_text_inside,
                              "'Druecke Return zum Start' does not end inside the playfield")
        (left, _, right, _), _ = ink_bounds(field, 280, 296, FIELD_W, 330, is_text)
        print("title text: ink from x %d to %d of the playfield's %d" % (left, right, FIELD_W))

        # The main menu: every caption has ink, and every pixel of ink on the
        # panel right of the banner lies inside one of the laid-out boxes.
        def drawn(img):
            return all(ink_bounds(img, b[0], b[1], b[0] + b[2], b[1] + b[3], lambda p: sum(p) > 96)[1] > 100
                       for b in MENU_ENTRIES.values())
        face = g.wait_screen(mx, my, mw, mh, drawn, "the main menu's captions are not drawn")
        x0, y0, x1, y1 = BANNER_RIGHT, PANEL[1], PANEL[0] + PANEL[2], PANEL[1] + PANEL[3]
        outside = []
        for y in range(y0, y1):
            for x in range(x0, x1):
                if sum(face.at(x, y)) <= 96:
                    continue
                if not any(b[0] <= x < b[0] + b[2] and b[1] <= y < b[1] + b[3] for b in MENU_ENTRIES.values()):
                    outside.append((x, y))
        if outside:
            raise E2EError("%d pixels of the menu's captions lie outside their boxes, e.g. %s"
                           % (len(outside), outside[:5]))
        ink = {}
        for name, b in MENU_ENTRIES.items():
            ink[name], _ = ink_bounds(face, b[0], b[1], b[0] + b[2], b[1] + b[3], lambda p: sum(p) > 96)
            print("%-14s ink x %d..%d, y %d..%d in the box x %d..%d, y %d..%d"
                  % (name, ink[name][0], ink[name][2], ink[name][1], ink[name][3],
                     b[0], b[0] + b[2] - 1, b[1], b[1] + b[3] - 1))

        # A click on the last letter of an entry acts: its rightmost column
        # of ink, half-way down the letters.
        def last_letter(name):
            left, top, right, bottom = ink[name]
            return mx + right, my + (top + bottom) // 2

        g.click(*last_letter("Optionen"))
        opts = g.wait_window("^Optionen$")
        g.click_control(opts, OPT_BACK)
        g.wait_gone("^Optionen$")

        g.click(*last_letter("Information"))
        info = g.wait_window("^Information$")
        g.click_control(info, INFO_BACK)
        g.wait_gone("^Information$")

        g.click(*last_letter("Starte Spiel"))
        g.wait_gone("^Hauptmenue$")
        g.end_game()

        # Escape on the title, held as a person holds it: the farewell box,
        # and the program ends.
        g.key("Escape", hold=0.1)
        box = g.wait_box("Bye")
        g.answer_box(box, "Escape")
        code = g.wait_exit(10)
        if code != 0:
            raise E2EError("exit status %d" % code)


if __name__ == "__main__":
    harness.main(test)
