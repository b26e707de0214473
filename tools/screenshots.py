"""Takes the README's screenshots from the real program under Xvfb, played
as a person plays it (keys held for a tenth of a second or longer):

    docs/screenshot-title.png      the title screen with the main menu
    docs/screenshot-game.png       a game under way
    docs/screenshot-game-over.png  the game-over screen
    docs/screenshot-scale2.png     the title at scale 2 (3840 x 2160, 192 dpi)

Run through scripts/screenshots, which builds the program first. Needs
KOMETRIX_BUILD_DIR (the build folder with kometrix, Sound/ and export_art)
and the end-to-end harness (tests/e2e) on PYTHONPATH.
"""

import os
import sys
import tempfile
import time

import harness
from harness import E2EError, Image

# The crops, relative to the game window's top-left corner: the title with
# the menu that sticks out above and left of it, the game window alone.
TITLE_CROP = (-131, -123, 900, 560)
GAME_CROP = (-11, -8, 740, 400)


def save(g, crop, path):
    gx, gy, _, _ = g.geometry(g.game_window)
    x, y, w, h = crop
    g.x("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, gx + x, gy + y), "+repage", path)
    print("screenshots: wrote %s" % path)


def field(g):
    gx, gy, _, _ = g.geometry(g.game_window)
    return g.screenshot(gx + 17, gy + 17, 567, 343)


def title_worth_showing(img, enemy, mask):
    """An enemy on its way across, none over the text at the bottom."""
    found = img.find_sprite(enemy, mask)
    return (any(200 < x < 480 for x, _ in found)
            and not any(y + enemy.height > 295 and x + enemy.width > 300 for x, y in found))


def aim(img, ship, ship_mask, enemy, mask):
    """(ship, enemy) with the enemy ahead of the ship, the nearest one, or
    None."""
    ships = img.find_sprite(ship, ship_mask)
    if len(ships) != 1:
        return None
    ahead = [e for e in img.find_sprite(enemy, mask) if e[0] > ships[0][0] + 120]
    if not ahead:
        return None
    return ships[0], min(ahead)


def game_over(img):
    """The first letters of "Das wars Commander" at (200, 150) (the
    level-up text starts right of them) and "Druecke Return zum Start"."""
    return (harness.text_pixels(img.crop(200, 150, 45, 25)) >= 15
            and harness.text_pixels(img.crop(300, 300, 250, 30)) >= 40)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "docs"
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="kometrix-art-") as art:
        harness.export_art(art)
        ship = Image.from_file(os.path.join(art, "Picture1.png"))
        ship_mask = Image.from_file(os.path.join(art, "Picture2.png"))
        enemy = Image.from_file(os.path.join(art, "Picture7.png"))
        enemy_mask = Image.from_file(os.path.join(art, "Picture8.png"))

    with harness.Game(highscore=b" 1250 \r\n") as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        # The title with an enemy drifting in (give up waiting after 20 s).
        deadline = time.time() + 20
        while not title_worth_showing(field(g), enemy, enemy_mask) and time.time() < deadline:
            time.sleep(0.1)
        save(g, TITLE_CROP, os.path.join(out, "screenshot-title.png"))

        # A game: fire held and the ship brought forward; the picture is
        # taken when, after a few seconds of play, an enemy is in sight
        # ahead of the ship. Should the game end first, another one.
        for attempt in range(5):
            g.key("Return", hold=0.1)
            g.wait_gone("^Hauptmenue$")
            g.wait_focus(g.game_window)
            g.keydown("space")
            g.key("Right", hold=0.3)
            start = time.time()
            shown = False
            while time.time() < start + 60:
                img = field(g)
                if game_over(img):
                    break
                if time.time() > start + 5 and aim(img, ship, ship_mask, enemy, enemy_mask):
                    save(g, GAME_CROP, os.path.join(out, "screenshot-game.png"))
                    shown = True
                    break
                time.sleep(0.1)
            if shown:
                break
            g.keyup("space")
            while not game_over(field(g)):
                time.sleep(0.3)
            g.key("Return")
            g.wait_window("^Hauptmenue$")
        else:
            raise E2EError("no game showed an enemy ahead of the ship")
        g.keyup("space")

        # Let the enemies through until the hull is used up.
        deadline = time.time() + 180
        while not game_over(field(g)):
            if time.time() > deadline:
                raise E2EError("the game did not end")
            time.sleep(0.5)
        time.sleep(0.3)
        save(g, GAME_CROP, os.path.join(out, "screenshot-game-over.png"))

        g.key("Return")
        g.wait_window("^Hauptmenue$")
        g.key("Escape", hold=0.1)
        g.answer_box(g.wait_box("Bye"), "Escape")
        g.wait_exit(10)

    # A big screen at twice the usual resolution, as its desktop says.
    with harness.Game(highscore=b" 1250 \r\n", screen="3840x2160", dpi=192, resources="Xft.dpi: 192\n") as g:
        g.start()
        g.wait_window("^Hauptmenue$")
        time.sleep(2)
        save(g, tuple(2 * v for v in TITLE_CROP), os.path.join(out, "screenshot-scale2.png"))
        g.key("Escape", hold=0.1)
        g.answer_box(g.wait_box("Bye"), "Escape")
        g.wait_exit(10)


if __name__ == "__main__":
    main()
