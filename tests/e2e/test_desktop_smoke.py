"""A person's path through the game under one desktop's window manager
(KOMETRIX_E2E_WM; bare X without): the title with the menu a third of its
size over the game window's corner (xwininfo), "Optionen" and "Zurueck", a
pointer move far outside the menu that stops at its edge, Return to a game,
Escape to the game-over screen, Return to the title, Escape to the farewell
box, which stands in front of the menu (_NET_CLIENT_LIST_STACKING, where
the window manager sets it), and Escape to the end, status 0. Every key is
held a tenth of a second."""

import contextlib
import os
import time

import harness
from harness import E2EError
from test_pointer_confined import expect_confined
from test_window_kinds import stacking
from test_window_moved import wait_menu_at

MAIN_OPTIONS = (88, 72, 109, 29)  # Form3 Label4 "Optionen"
OPT_BACK = (110, 208, 95, 29)     # Form4 Label2 "Zurueck"


def expect_in_front(g, upper, lower, what):
    order = stacking(g)
    if order is None:
        if g.xvfb and g.xvfb.wm_proc:
            raise E2EError("%s: the window manager sets no _NET_CLIENT_LIST_STACKING" % what)
        return
    if int(upper) not in order or int(lower) not in order:
        raise E2EError("%s: not both managed: %s" % (what, order))
    if order.index(int(upper)) < order.index(int(lower)):
        raise E2EError("%s: stacked the wrong way round: %s" % (what, order))


@contextlib.contextmanager
def session():
    """The game under the set-up KOMETRIX_E2E_WM names: an X window manager
    on an Xvfb (or none), or one of two Wayland compositors with their
    Xwayland: mutter headless ("mutter-wayland"), or weston shown in a
    window on an Xvfb ("weston-xwayland"), whose seat is that window's
    keyboard and pointer, driven by xdotool on the Xvfb."""
    wm = harness.window_manager()
    if wm == "mutter-wayland":
        with harness.MutterWayland() as mutter:
            with harness.Game(display_env=mutter.client_env(), window_shots=True) as g:
                yield g
    elif wm == "weston-xwayland":
        outer = harness.Xvfb(wm="")
        try:
            with harness.Weston(backend="x11", xwayland=True, x_display=outer.display) as weston:
                with harness.Game(display_env=weston.client_env(native=False),
                                  input_env=dict(os.environ, DISPLAY=outer.display)) as g:
                    yield g
        finally:
            outer.stop()
    else:
        with harness.Game() as g:
            yield g


def on_screen(rect, size=(1280, 1024)):
    """The part of a rectangle on the screen (a window may stand partly off
    it: the menu of a game window near the top-left corner)."""
    x, y, w, h = rect
    x0, y0 = max(0, x), max(0, y)
    return x0, y0, min(size[0], x + w) - x0, min(size[1], y + h) - y0


def test():
    with session() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        gx, gy, gw, gh = g.geometry(g.game_window)
        if (gw, gh) != (719, 377):
            raise E2EError("the game window is %dx%d" % (gw, gh))
        wait_menu_at(g, menu, gx - 104, gy - 91)
        expect_in_front(g, menu, g.game_window, "the menu over the game window")

        mx, my, mw, mh = on_screen(g.geometry(menu))
        face = g.screenshot(mx, my, mw, mh)
        g.click_control(menu, MAIN_OPTIONS)
        opts = g.wait_window("^Optionen$")
        # A person clicks "Zurueck" once the page is there to see.
        g.wait_screen(mx, my, mw, mh, lambda img: img.data != face.data,
                      "the options page does not cover the main menu")
        time.sleep(0.2)
        g.click_control(opts, OPT_BACK)
        g.wait_gone("^Optionen$")
        rect = g.geometry(menu)
        expect_confined(g, rect, "main menu")

        g.key("Return")
        g.wait_gone("^Hauptmenue$")
        time.sleep(0.2)
        g.end_game()
        wait_menu_at(g, g.wait_window("^Hauptmenue$"), gx - 104, gy - 91)

        g.key("Escape")
        box = g.wait_box("Bye")
        expect_in_front(g, box, menu, "the farewell box over the menu")
        g.answer_box(box, "Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d: %s" % (g.proc.returncode, g.stderr()))


if __name__ == "__main__":
    harness.main(test)
