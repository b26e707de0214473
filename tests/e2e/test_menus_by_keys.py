"""The menus by keyboard alone, as a player without a mouse meets them (no
pointer event at all): on the main menu the arrow keys show and move a
glowing focus frame, Space opens "Optionen", where "Hintergrundmusik" is
ticked and "Schwer" chosen, Backspace goes back, Space opens
"Schiffsklasse", where the third class is chosen, and Return starts a game
that flies the third class's ship over its background. Before any key the
main menu looks exactly as it always did.

With KOMETRIX_FOCUS_SHOT set to a file name, the screen with the focus on
"Schwer" is saved there as PNG."""

import os
import tempfile

import harness
from harness import E2EError, Image
from test_menus import strip_offset

GLOW = (150, 215, 255)  # the focus frame's inner line
# Places inside the options window (layout pixels).
MUSIC_TICK = (51, 97, 7, 7)  # the tick inside "Hintergrundmusik"'s box
LEICHT_DOT = (62, 164)       # the middle of "Leicht"'s round selector
SCHWER_DOT = (190, 164)      # the middle of "Schwer"'s


def glow_pixels(img):
    return img.count(lambda r, g, b: (r, g, b) == GLOW)


def dark(pixel):
    return sum(pixel) < 100


def test():
    with tempfile.TemporaryDirectory(prefix="kometrix-art-") as art:
        harness.export_art(art)
        ship3 = Image.from_file(os.path.join(art, "Picture9.png"))
        mask3 = Image.from_file(os.path.join(art, "Picture10.png"))
        strip1 = Image.from_file(os.path.join(art, "HGRUND1.png"))
        strip2 = Image.from_file(os.path.join(art, "HGRUND2.png"))

    with harness.Game() as g:
        g.start()
        gx, gy, _, _ = g.geometry(g.game_window)
        px, py = gx + 17, gy + 17
        menu = g.wait_window("^Hauptmenue$")
        mx, my, mw, mh = g.geometry(menu)
        g.wait_focus(menu)

        # Before any key: no frame anywhere on the menu.
        last = [None]

        def steady(img):
            same = img.data == last[0]
            last[0] = img.data
            return same and len(set(img.data)) > 16

        plain = g.wait_screen(mx, my, mw, mh, steady, "no steady main menu")
        if glow_pixels(plain):
            raise E2EError("a focus frame shows before any key was pressed")

        # Down: the frame shows on "Optionen" (its box 88,72 109x29).
        g.key("Down")
        framed = g.wait_screen(mx, my, mw, mh, lambda img: glow_pixels(img) > 100,
                               "no focus frame after Down")
        where = [(x, y) for y in range(mh) for x in range(mw) if framed.at(x, y) == GLOW]
        top = min(y for _, y in where)
        bottom = max(y for _, y in where)
        if not (60 <= top <= 72 and 95 <= bottom <= 110):
            raise E2EError("the focus frame spans rows %d to %d, not around 'Optionen'" % (top, bottom))

        # Space: "Optionen".
        g.key("space")
        opts = g.wait_window("^Optionen$")
        ox, oy, _, _ = g.geometry(opts)
        g.wait_focus(opts)
        music_off = g.screenshot(ox + MUSIC_TICK[0], oy + MUSIC_TICK[1], MUSIC_TICK[2], MUSIC_TICK[3])
        if music_off.count(lambda r, gg, b: r + gg + b < 100):
            raise E2EError("'Hintergrundmusik' is ticked at start")
        # Down, Space: "Hintergrundmusik" ticked.
        g.key("Down")
        g.key("space")
        g.wait_screen(ox + MUSIC_TICK[0], oy + MUSIC_TICK[1], MUSIC_TICK[2], MUSIC_TICK[3],
                      lambda img: img.count(lambda r, gg, b: r + gg + b < 100) >= 5,
                      "Space on 'Hintergrundmusik' did not tick it")
        # Down, Right, Right, Space: "Schwer".
        for k in ("Down", "Right", "Right", "space"):
            g.key(k)
        g.wait_screen(ox, oy, 312, 272,
                      lambda img: dark(img.at(*SCHWER_DOT)) and not dark(img.at(*LEICHT_DOT)),
                      "Space on 'Schwer' did not select it")
        shot = os.environ.get("KOMETRIX_FOCUS_SHOT")
        if shot:
            g.save_screenshot(shot)

        # Backspace: back to the main menu.
        g.key("BackSpace")
        g.wait_gone("^Optionen$")
        g.wait_focus(menu)

        # Down, Down, Space: "Schiffsklasse"; Down, Space: the third class.
        for k in ("Down", "Down", "space"):
            g.key(k)
        classes = g.wait_window("^Schiffsklasse$")
        g.wait_focus(classes)
        g.key("Down")
        g.key("space")
        g.wait_gone("^Schiffsklasse$")
        g.wait_focus(menu)

        # Return: a game with the third class's ship, over the first strip.
        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        field = g.wait_screen(px, py, 567, 343, lambda img: (50, 146) in img.find_sprite(ship3, mask3),
                              "the game does not fly the third class's ship from 50,146")
        if strip_offset(field, strip1) is None or strip_offset(field, strip2) is not None:
            raise E2EError("the game does not scroll the first background")
        # Nothing of the menu's keys reached the game: the ship stands still
        # and fires nothing.
        again = g.screenshot(px, py, 567, 343)
        if (50, 146) not in again.find_sprite(ship3, mask3):
            raise E2EError("the ship moved without a key")

        g.end_game()


if __name__ == "__main__":
    harness.main(test)
