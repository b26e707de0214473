"""A player's first minute: the windows stand where they belong, the title
is drawn, Return starts a game, the arrow keys fly the ship, the enemies
that get through use up the hull and end the game with the game-over texts,
Return goes back to the title, and Escape on the title brings the farewell
box and a clean exit."""

import os
import tempfile
import time

import harness
from harness import E2EError, Image

TEXT = (143, 128, 223)  # the colour of texts printed into the playfield


def near(a, b, tol=1):
    return abs(a - b) <= tol


def text_pixels(img):
    return img.count(lambda r, g, b: abs(r - TEXT[0]) < 12 and abs(g - TEXT[1]) < 12 and abs(b - TEXT[2]) < 12)


def find_ship(g, area, ship, ship_mask, want_one):
    """Where the ship stands on the playfield. An enemy or a shot passing
    over it hides it from an exact match for a moment, and the ship does
    not move while no key is held, so look again for up to three seconds."""
    deadline = time.time() + 3
    while True:
        found = g.screenshot(*area).find_sprite(ship, ship_mask)
        if want_one(found) or time.time() > deadline:
            return found
        time.sleep(0.1)


def test():
    with tempfile.TemporaryDirectory(prefix="kometrix-art-") as art:
        harness.export_art(art)
        ship = Image.from_file(os.path.join(art, "Picture1.png"))
        ship_mask = Image.from_file(os.path.join(art, "Picture2.png"))

    with harness.Game() as g:
        g.start()
        gx, gy, gw, gh = g.geometry(g.game_window)
        if (gw, gh) != (719, 377):
            raise E2EError("game window is %dx%d, not 719x377" % (gw, gh))
        # Centred on the 1280 x 1024 display (4208, 4852 twips).
        if not (near(gx, 281) and near(gy, 323)):
            raise E2EError("game window at %d,%d, not centred" % (gx, gy))
        menu = g.wait_window("^Hauptmenue$")
        mx, my, mw, mh = g.geometry(menu)
        if (mw, mh) != (312, 273) or not (near(mx, gx - 104) and near(my, gy - 91)):
            raise E2EError("main menu at %d,%d %dx%d" % (mx, my, mw, mh))

        time.sleep(0.5)
        # The playfield's inner area starts one pixel inside the frame at (16, 16).
        px, py = gx + 17, gy + 17
        field = g.screenshot(px, py, 567, 343)
        # "Druecke Return zum Start" at (300, 300), below the menu.
        if text_pixels(field.crop(300, 300, 260, 40)) < 40:
            raise E2EError("the title text is not drawn")
        # The standing ship of the title screen (the menu's corner may
        # hide it only on very small displays).
        if (258, 146) not in field.find_sprite(ship, ship_mask):
            raise E2EError("the title ship is not at 258,146")

        g.key("Return")
        deadline = time.time() + 5
        while not g.window_gone("^Hauptmenue$"):
            if time.time() > deadline:
                raise E2EError("the menu did not hide when the game started")
            time.sleep(0.05)
        time.sleep(0.3)
        area = (px, py, 567, 343)
        found = find_ship(g, area, ship, ship_mask, lambda f: (50, 146) in f)
        if (50, 146) not in found:
            raise E2EError("the ship is not at its start 50,146: %s" % found)

        # Short holds: the ship must stay wholly inside the playfield to be
        # found (right: about 80 passes, down: about 20).
        g.key("Right", hold=0.6)
        g.key("Down", hold=0.15)
        time.sleep(0.2)
        found = find_ship(g, area, ship, ship_mask, lambda f: len(f) == 1)
        if len(found) != 1:
            raise E2EError("ship not found after moving: %s" % found)
        sx, sy = found[0]
        if not (sx > 80 and sx <= 530 and sy > 160 and sy <= 307 and (sx - 50) % 3 == 0 and (sy - 146) % 3 == 0):
            raise E2EError("the arrow keys did not move the ship by 3-pixel steps: %s" % (found,))

        # Let the enemies through: each one that passes the left edge costs a
        # hull unit, and the third ends the game with the game-over texts.
        deadline = time.time() + 90
        while True:
            field = g.screenshot(px, py, 567, 343)
            if text_pixels(field.crop(200, 150, 45, 25)) >= 15:
                break
            if time.time() > deadline:
                raise E2EError("the game did not end when the hull was used up")
            time.sleep(1)
        time.sleep(0.3)
        field = g.screenshot(px, py, 567, 343)
        if text_pixels(field.crop(200, 150, 280, 40)) < 40:
            raise E2EError("no 'Das wars Commander' at the end of the game")
        if text_pixels(field.crop(300, 300, 260, 40)) < 40:
            raise E2EError("no 'Druecke Return zum Start' on the game-over screen")
        # Printed again on every turn, the texts still look as they did at
        # first some 180 turns later.
        time.sleep(3)
        later = g.screenshot(px, py, 567, 343)
        if later.data != field.data:
            raise E2EError("the game-over screen changed while it waited")
        shots = os.environ.get("KOMETRIX_SHOTS")
        if shots:
            g.save_screenshot(os.path.join(shots, "game-over.png"))

        # Return takes the game-over screen to the title, and the title
        # waits: the press belonged to the game-over screen.
        g.key("Return")
        g.wait_window("^Hauptmenue$")
        time.sleep(0.5)
        if g.window_gone("^Hauptmenue$"):
            raise E2EError("the Return that left the game-over screen started a game")

        g.key("Escape")
        box = g.wait_box("Bye")
        g.answer_box(box, "Escape")
        code = g.wait_exit(10)
        if code != 0:
            raise E2EError("exit status %d" % code)
        # An enemy that rams the ship scores too, so there may be a
        # highscore now; if so, the file holds exactly one line.
        if os.path.exists(g.highscore_path()):
            with open(g.highscore_path(), "rb") as f:
                content = f.read()
            if not (content.startswith(b" ") and content.endswith(b" \r\n") and content[1:-3].isdigit()):
                raise E2EError("the highscore file holds %r" % content)


if __name__ == "__main__":
    harness.main(test)
