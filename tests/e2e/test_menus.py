"""The menu windows as a player meets them: the main menu floats over the
game window's top-left corner, "Optionen", "Schiffsklasse" and "Information"
bring up their pages in its place and "Zurueck" (or a choice) brings the main
menu back to the front; the options' switches change when clicked; ship
class 2 puts its own ship over the second background on the title screen and
into the game; Return on a sub-screen starts a game with every menu hidden,
and the title after that game opens on the same page again, from which
"Zurueck" leads back to the main menu."""

import os
import tempfile

import harness
from harness import E2EError, Image

# Control boxes (left, top, width, height) inside their windows.
MAIN_OPTIONS = (88, 72, 109, 29)       # Form3 Label4 "Optionen"
MAIN_CLASS = (88, 112, 153, 33)        # Form3 Label6 "Schiffsklasse"
MAIN_INFO = (88, 152, 133, 29)         # Form3 Label5 "Information"
OPT_BACK = (110, 208, 95, 29)          # Form4 Label2 "Zurueck"
OPT_SOUND = (48, 64, 177, 25)          # Form4 Check1 "Sound"
OPT_SOUND_TICK = (48, 64, 16, 25)      # the tick box at the check box's left end
OPT_LEICHT = (56, 152, 49, 25)         # Form4 Option1
OPT_SCHWER = (184, 152, 57, 25)        # Form4 Option3
CLASS_2 = (136, 64, 139, 53)           # Form5 Image3
INFO_BACK = (112, 200, 95, 29)         # Form6 Label2 "Zurueck"

MENU_PAGES = ("^Hauptmenue$", "^Optionen$", "^Schiffsklasse$", "^Information$")


def grab(g, geo, box):
    return g.screenshot(geo[0] + box[0], geo[1] + box[1], box[2], box[3])


def strip_offset(field, strip, x0=380, width=180):
    """The strip column shown at playfield column 0, if rows of the playfield
    right of the menu are found in the strip (with its wrap-around) at one
    common offset in at least three rows; None otherwise. A sprite over a row
    only spoils that row, and a chance match of one row has no partner."""
    votes = {}
    for y in range(0, min(field.height, strip.height), 3):
        segment = field.crop(x0, y, width, 1).data
        if len(set(segment[k:k + 3] for k in range(0, len(segment), 3))) < 4:
            continue  # too plain to tell one picture from another
        row = strip.crop(0, y, strip.width, 1).data
        row = row + row
        k = row.find(segment)
        while k >= 0 and k % 3:
            k = row.find(segment, k + 1)
        if k >= 0:
            off = (k // 3 - x0) % strip.width
            votes[off] = votes.get(off, 0) + 1
    if not votes:
        return None
    off, n = max(votes.items(), key=lambda kv: kv[1])
    return off if n >= 3 else None


def test():
    with tempfile.TemporaryDirectory(prefix="kometrix-art-") as art:
        harness.export_art(art)
        pic = {n: Image.from_file(os.path.join(art, "Picture%d.png" % n)) for n in (1, 2, 5, 6)}
        strip1 = Image.from_file(os.path.join(art, "HGRUND1.png"))
        strip2 = Image.from_file(os.path.join(art, "HGRUND2.png"))

    with harness.Game() as g:
        g.start()
        gx, gy, _, _ = g.geometry(g.game_window)
        px, py = gx + 17, gy + 17  # the playfield's inner area

        # A third of the 312 x 273 menu sticks out above and left of the game window.
        menu = g.wait_window("^Hauptmenue$")
        mgeo = g.geometry(menu)
        if mgeo != (gx - 104, gy - 91, 312, 273):
            raise E2EError("main menu at %s, game window at %d,%d" % (mgeo, gx, gy))
        mx, my = mgeo[0], mgeo[1]
        # The menu's face, once it is drawn (two equal pictures in a row).
        last = [None]

        def steady(img):
            same = img.data == last[0]
            last[0] = img.data
            return same and len(set(img.data)) > 16

        menu_face = g.wait_screen(mx, my, 312, 273, steady, "no steady main menu on the screen")
        # Class 1 at start: the first background scrolls behind the title.
        field = g.screenshot(px, py, 567, 343)
        if strip_offset(field, strip1) is None or strip_offset(field, strip2) is not None:
            raise E2EError("the title does not scroll the first background at start")

        def main_menu_in_front(what):
            g.wait_screen(mx, my, 312, 273, lambda img: img.data == menu_face.data,
                          "the main menu is not in front again after %s" % what)

        # "Optionen": the options page comes up in the menu's place.
        g.click_control(menu, MAIN_OPTIONS)
        opts = g.wait_window("^Optionen$")
        if g.geometry(opts) != (mx, my, 312, 272):
            raise E2EError("options window at %s, not over the main menu" % (g.geometry(opts),))
        ogeo = g.geometry(opts)
        g.wait_screen(mx, my, 312, 273, lambda img: img.data != menu_face.data,
                      "the options page does not cover the main menu")

        # "Sound" unticks its box and a second click ticks it again.
        ticked = grab(g, ogeo, OPT_SOUND_TICK)
        g.click_control(opts, OPT_SOUND)
        g.wait_screen(ogeo[0] + OPT_SOUND_TICK[0], ogeo[1] + OPT_SOUND_TICK[1], OPT_SOUND_TICK[2],
                      OPT_SOUND_TICK[3], lambda img: img.data != ticked.data,
                      "clicking 'Sound' did not change its tick box")
        g.click_control(opts, OPT_SOUND)
        g.wait_screen(ogeo[0] + OPT_SOUND_TICK[0], ogeo[1] + OPT_SOUND_TICK[1], OPT_SOUND_TICK[2],
                      OPT_SOUND_TICK[3], lambda img: img.data == ticked.data,
                      "a second click on 'Sound' did not tick the box again")

        # "Schwer" takes the selection from "Leicht"; "Leicht" takes it back.
        leicht, schwer = grab(g, ogeo, OPT_LEICHT), grab(g, ogeo, OPT_SCHWER)
        g.click_control(opts, OPT_SCHWER)
        g.wait_screen(ogeo[0], ogeo[1], 312, 272,
                      lambda img: (img.crop(*OPT_LEICHT).data != leicht.data
                                   and img.crop(*OPT_SCHWER).data != schwer.data),
                      "clicking 'Schwer' did not move the selection")
        g.click_control(opts, OPT_LEICHT)
        g.wait_screen(ogeo[0], ogeo[1], 312, 272,
                      lambda img: (img.crop(*OPT_LEICHT).data == leicht.data
                                   and img.crop(*OPT_SCHWER).data == schwer.data),
                      "clicking 'Leicht' did not bring the selection back")

        # "Zurueck": the options page hides, the main menu is in front.
        g.click_control(opts, OPT_BACK)
        g.wait_gone("^Optionen$")
        main_menu_in_front("'Zurueck'")

        # "Schiffsklasse", then the class-2 picture: back to the main menu.
        g.click_control(menu, MAIN_CLASS)
        classes = g.wait_window("^Schiffsklasse$")
        if g.geometry(classes) != (mx, my, 312, 272):
            raise E2EError("ship-class window at %s, not over the main menu" % (g.geometry(classes),))
        g.click_control(classes, CLASS_2)
        g.wait_gone("^Schiffsklasse$")
        main_menu_in_front("choosing class 2")

        # The title now shows the 77 x 32 class-2 ship where the ship stands,
        # over the second background, and the class-1 ship nowhere. A
        # drifting enemy may cover the ship for a moment: look again then.
        field = g.wait_screen(px, py, 567, 343,
                              lambda img: (258, 146) in img.find_sprite(pic[5], pic[6]),
                              "the class-2 ship is not standing at 258,146 on the title")
        if field.find_sprite(pic[1], pic[2]):
            raise E2EError("the class-1 ship is still drawn after choosing class 2")
        if strip_offset(field, strip2) is None or strip_offset(field, strip1) is not None:
            raise E2EError("the title does not scroll the second background after choosing class 2")

        # "Information": its window in the menu's place.
        g.click_control(menu, MAIN_INFO)
        info = g.wait_window("^Information$")
        if g.geometry(info) != (mx, my, 312, 273):
            raise E2EError("information window at %s, not over the main menu" % (g.geometry(info),))

        # Return on a sub-screen starts a game; every menu window hides.
        g.key("Return")
        for page in MENU_PAGES:
            g.wait_gone(page)
        # The game flies the chosen class: its ship at the start position.
        g.wait_screen(px, py, 567, 343, lambda img: (50, 146) in img.find_sprite(pic[5], pic[6]),
                      "the game does not fly the class-2 ship from 50,146")

        # After the game the title opens on the information page again.
        g.end_game(page="^Information$")
        if not g.window_gone("^Optionen$") or not g.window_gone("^Schiffsklasse$"):
            raise E2EError("another sub-screen shows beside the information page")
        # And its "Zurueck" brings the main menu back.
        g.click_control(g.wait_window("^Information$"), INFO_BACK)
        g.wait_gone("^Information$")
        g.wait_window("^Hauptmenue$")
        main_menu_in_front("'Zurueck' on the information page")


if __name__ == "__main__":
    harness.main(test)
