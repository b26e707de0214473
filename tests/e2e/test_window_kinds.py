"""Every window of the game carries the class "kometrix". The menu pages
are managed windows (not override-redirect), of the utility kind, transient
for the game window: a window manager keeps them in front of the game
window and can stack the farewell box in front of them
(_NET_CLIENT_LIST_STACKING, where the window manager sets it)."""

import harness
from harness import E2EError


def prop(g, window, name):
    return g.x("xprop", "-id", str(window), name).stdout.strip()


def stacking(g):
    """The root's _NET_CLIENT_LIST_STACKING, bottom first, as ints; None when unset."""
    out = g.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
    if "#" not in out:
        return None
    return [int(v.strip(), 16) for v in out.split("#", 1)[1].split(",")]


def test():
    with harness.Game() as g:
        g.start()
        menu = g.wait_window("^Hauptmenue$")
        for window in (g.game_window, menu):
            if '"kometrix", "kometrix"' not in prop(g, window, "WM_CLASS"):
                raise E2EError("window %s has the class %s" % (window, prop(g, window, "WM_CLASS")))
        if "Override Redirect State: no" not in g.x("xwininfo", "-id", menu).stdout:
            raise E2EError("the menu window is override-redirect")
        transient = prop(g, menu, "WM_TRANSIENT_FOR")
        if "0x%x" % int(g.game_window) not in transient:
            raise E2EError("the menu is not transient for the game window: %s" % transient)
        if "_NET_WM_WINDOW_TYPE_UTILITY" not in prop(g, menu, "_NET_WM_WINDOW_TYPE"):
            raise E2EError("the menu is not a utility window")
        order = stacking(g)
        if g.xvfb.wm_proc and order is None:
            raise E2EError("the window manager sets no _NET_CLIENT_LIST_STACKING")
        if order is not None and order.index(int(menu)) < order.index(int(g.game_window)):
            raise E2EError("the menu is stacked below the game window: %s" % order)
        g.key("Escape")
        box = g.wait_box("Bye")
        order = stacking(g)
        if order is not None:
            if int(box) not in order:
                raise E2EError("the farewell box is not managed: %s" % order)
            if order.index(int(box)) < order.index(int(menu)):
                raise E2EError("the farewell box is stacked below the menu: %s" % order)
        g.answer_box(box, "Escape")
        if g.wait_exit(10) != 0:
            raise E2EError("exit status %d" % g.proc.returncode)


if __name__ == "__main__":
    harness.main(test)
