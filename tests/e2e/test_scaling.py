"""Big screens: on a 3840 x 2160 desktop at 192 dpi (Xft.dpi 192, as GNOME,
KDE and Xfce set it at 200 %) everything is shown twice as large with whole
pixels: the game window 1438 x 754, centred; the main menu 624 x 546 at
-208, -182 from it; every 2 x 2 block one colour; clicks and the pointer
confinement land where the player sees the menu. KOMETRIX_SCALE=1 brings
back 719 x 377 there, and a 96-dpi screen sees no change at all. A bad
KOMETRIX_SCALE is one line on stderr and changes nothing; --scale wins over
KOMETRIX_SCALE. The game window's
class is the desktop entry's StartupWMClass.

With KOMETRIX_SCREENSHOT set to a file name, the scale-2 title screen
(game window and menu) is saved there as PNG."""

import os
import re
import time

import harness
from harness import E2EError

HIDPI = dict(screen="3840x2160", dpi=192, resources="Xft.dpi: 192\n", audio_driver="dummy")
MAIN_OPTIONS = (88, 72, 109, 29)  # Form3 Label4 "Optionen", layout pixels


def desktop_class():
    path = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "org.kometrix.Kometrix.desktop")
    with open(path) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.strip().split("=", 1)[1]
    raise E2EError("the desktop entry has no StartupWMClass")


def check_layout(g, screen_w, screen_h, scale):
    """The game window centred and the main menu at its offset, both at the
    scale; returns both geometries."""
    game = g.geometry(g.game_window)
    menu = g.geometry(g.wait_window("^Hauptmenue$"))
    gx, gy, gw, gh = game
    if (gw, gh) != (719 * scale, 377 * scale):
        raise E2EError("game window %dx%d, expected %dx%d" % (gw, gh, 719 * scale, 377 * scale))
    # Centred: the margins left and right (top and bottom) differ by at most a pixel.
    if abs(gx - (screen_w - gx - gw)) > 1 or abs(gy - (screen_h - gy - gh)) > 1:
        raise E2EError("game window at %d,%d is not centred on %dx%d" % (gx, gy, screen_w, screen_h))
    if menu[2:] != (312 * scale, 273 * scale):
        raise E2EError("main menu %dx%d, expected %dx%d" % (menu[2], menu[3], 312 * scale, 273 * scale))
    if (menu[0] - gx, menu[1] - gy) != (-104 * scale, -91 * scale):
        raise E2EError("main menu at %d,%d from the game window, expected %d,%d"
                       % (menu[0] - gx, menu[1] - gy, -104 * scale, -91 * scale))
    return game, menu


def whole_pixel_blocks(img, scale):
    """The (x, y) of the first scale x scale block (aligned to the picture's
    corner) that is not one colour, or None."""
    w, d = img.width, img.data
    for by in range(0, img.height - img.height % scale, scale):
        for bx in range(0, w - w % scale, scale):
            k0 = (by * w + bx) * 3
            first = d[k0:k0 + 3]
            for yy in range(by, by + scale):
                k = (yy * w + bx) * 3
                if d[k:k + 3 * scale] != first * scale:
                    return bx, by
    return None


def test_hidpi():
    with harness.Game(**HIDPI) as g:
        g.start()
        game, menu = check_layout(g, 3840, 2160, 2)
        gx, gy = game[0], game[1]
        if (gx, gy) != ((3840 - 1438) // 2, (2160 - 754) // 2):
            raise E2EError("game window at %d,%d, expected exactly centred" % (gx, gy))

        # The docks' view of the window.
        wm_class = g.x("xprop", "-id", g.game_window, "WM_CLASS").stdout
        want = desktop_class()
        if re.findall(r'"([^"]*)"', wm_class) != [want, want]:
            raise E2EError("WM_CLASS is %r, expected %r twice" % (wm_class.strip(), want))

        # Whole pixels: the game window with the menu over its corner (at an
        # even offset), once the title shows its texts.
        g.wait_screen(gx + 34, gy + 34, 1134, 686, lambda im: harness.text_pixels(im) > 400,
                      "no title texts on the scaled playfield", timeout=10)
        shot = g.screenshot(gx, gy, game[2], game[3])
        bad = whole_pixel_blocks(shot, 2)
        if bad is not None:
            raise E2EError("the 2x2 block at %d,%d of the game window is not one colour" % bad)
        bad = whole_pixel_blocks(g.screenshot(*menu), 2)
        if bad is not None:
            raise E2EError("the 2x2 block at %d,%d of the main menu is not one colour" % bad)

        target = os.environ.get("KOMETRIX_SCREENSHOT")
        if target:
            x0, y0 = menu[0], menu[1]
            g.x("import", "-window", "root", "-crop",
                "%dx%d+%d+%d" % (gx + game[2] - x0, gy + game[3] - y0, x0, y0), "+repage", target)

        # The pointer is held in the menu, all of it and no more: pushed far
        # past each corner it stops on the menu's corner pixels.
        g.x("xdotool", "mousemove", str(menu[0] + 300), str(menu[1] + 300))
        time.sleep(0.2)
        g.x("xdotool", "mousemove_relative", "--", "-3000", "-3000")
        time.sleep(0.2)
        if g.pointer() != (menu[0], menu[1]):
            raise E2EError("pointer at %s, expected the menu's top-left %s" % (g.pointer(), menu[:2]))
        g.x("xdotool", "mousemove_relative", "--", "5000", "5000")
        time.sleep(0.2)
        corner = (menu[0] + menu[2] - 1, menu[1] + menu[3] - 1)
        if g.pointer() != corner:
            raise E2EError("pointer at %s, expected the menu's bottom-right %s" % (g.pointer(), corner))

        # A click where the player sees "Optionen" opens the options.
        box = MAIN_OPTIONS
        g.click(menu[0] + 2 * (box[0] + box[2] // 2), menu[1] + 2 * (box[1] + box[3] // 2))
        opts = g.wait_window("^Optionen$")
        if g.geometry(opts) != (menu[0], menu[1], 624, 544):  # the options window is 312 x 272
            raise E2EError("the options at %s, expected 624x544 in the menu's place %s"
                           % (g.geometry(opts), menu[:2]))
        if g.stderr().strip():
            raise E2EError("unexpected messages: %s" % g.stderr())


def test_hidpi_scale_one():
    with harness.Game(extra_env={"KOMETRIX_SCALE": "1"}, **HIDPI) as g:
        g.start()
        check_layout(g, 3840, 2160, 1)


def test_option_wins():
    # --scale wins over KOMETRIX_SCALE and over the desktop's resolution.
    with harness.Game(extra_env={"KOMETRIX_SCALE": "3"}, **HIDPI) as g:
        g.start(args=["--scale", "1"])
        check_layout(g, 3840, 2160, 1)
        if g.stderr().strip():
            raise E2EError("unexpected messages: %s" % g.stderr())


def test_where_the_resolution_comes_from():
    # Xft.dpi is the desktop's word and wins over the screen's own 96 dpi ...
    with harness.Game(screen="3840x2160", dpi=96, resources="Xft.dpi: 192\n", audio_driver="dummy") as g:
        g.start()
        check_layout(g, 3840, 2160, 2)
    # ... and without it the screen's resolution counts.
    with harness.Game(screen="3840x2160", dpi=192, audio_driver="dummy") as g:
        g.start()
        check_layout(g, 3840, 2160, 2)
    with harness.Game(screen="3840x2160", dpi=192, resources="Xft.dpi: 96\n", audio_driver="dummy") as g:
        g.start()
        check_layout(g, 3840, 2160, 1)


def test_classic_screen():
    with harness.Game(screen="1280x1024", dpi=96, audio_driver="dummy") as g:
        g.start()
        game, _ = check_layout(g, 1280, 1024, 1)
        if game[:2] != (281, 323):
            raise E2EError("game window at %d,%d, expected 281,323 as ever" % game[:2])
        if g.stderr().strip():
            raise E2EError("unexpected messages: %s" % g.stderr())


def test_bad_setting():
    with harness.Game(extra_env={"KOMETRIX_SCALE": "zwei"}, **HIDPI) as g:
        g.start()
        check_layout(g, 3840, 2160, 2)
        lines = g.stderr().strip().splitlines()
        if len(lines) != 1 or "KOMETRIX_SCALE" not in lines[0] or "zwei" not in lines[0]:
            raise E2EError("expected one line on KOMETRIX_SCALE, got %r" % lines)


def test_menu_past_the_screen_edge():
    # Scale 2 chosen on a 1920 x 1080 screen: the menu reaches past the top
    # edge. The game goes on (the X server refuses a pointer barrier off the
    # screen; the edge holds the pointer there) and the pointer stays in the
    # part of the menu that is on the screen.
    with harness.Game(screen="1920x1080", dpi=96, audio_driver="dummy") as g:
        g.start(args=["--scale", "2"])
        game = g.geometry(g.game_window)
        menu = (game[0] - 208, game[1] - 182, 624, 546)
        if menu[1] >= 0:
            raise E2EError("the menu at %s does not reach past the top edge" % (menu,))
        time.sleep(1.0)
        if g.proc.poll() is not None:
            raise E2EError("the game ended with status %s: %s" % (g.proc.returncode, g.stderr()))
        g.x("xdotool", "mousemove", str(menu[0] + 300), "300")
        time.sleep(0.2)
        g.x("xdotool", "mousemove_relative", "--", "-3000", "0")
        time.sleep(0.2)
        if g.pointer()[0] != menu[0]:
            raise E2EError("pointer at %s, expected held at the menu's left edge %d" % (g.pointer(), menu[0]))
        g.x("xdotool", "mousemove_relative", "--", "0", "5000")
        time.sleep(0.2)
        if g.pointer()[1] != menu[1] + menu[3] - 1:
            raise E2EError("pointer at %s, expected held at the menu's bottom %d"
                           % (g.pointer(), menu[1] + menu[3] - 1))
        if g.proc.poll() is not None or g.stderr().strip():
            raise E2EError("the game ended or complained: %s" % g.stderr())


def test():
    test_hidpi()
    test_hidpi_scale_one()
    test_option_wins()
    test_where_the_resolution_comes_from()
    test_classic_screen()
    test_bad_setting()
    test_menu_past_the_screen_edge()


if __name__ == "__main__":
    harness.main(test)
