"""The farewell box is the game's own: a dialog window named "Bye" of the
class kometrix, transient for the game window, centred over it, twice as
large at scale 2 as at scale 1, stacked above the main menu (bare and under
a window manager), answered by a click on its buttons."""

import re

import harness
from harness import E2EError

SCREEN = "2560x1600"  # room for the game window and its menu at scale 2


def top_level(g, window):
    """The child of the root that holds the window (a manager's frame, or
    the window itself)."""
    w = int(window)
    while True:
        out = g.x("xwininfo", "-children", "-id", str(w)).stdout
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
        if not m or "(the root window)" in out.split("Parent window id:")[1].splitlines()[0]:
            return w
        w = int(m.group(1), 16)


def stacking(g):
    """The root's children, topmost first (as xwininfo lists them)."""
    out = g.x("xwininfo", "-root", "-children").stdout
    return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+)", out, re.M)]


def open_box(scale):
    g = harness.Game(screen=SCREEN, extra_env={"KOMETRIX_SCALE": str(scale)})
    g.start()
    menu = g.wait_window("^Hauptmenue$")
    g.key("Escape")
    return g, menu, g.wait_box("Bye")


def check_box(g, menu, box, scale):
    props = g.x("xprop", "-id", str(box)).stdout
    for want in ('WM_CLASS(STRING) = "kometrix", "kometrix"', "_NET_WM_WINDOW_TYPE_DIALOG",
                 "WM_TRANSIENT_FOR(WINDOW): window id # %s" % hex(int(g.game_window))):
        if want not in props:
            raise E2EError("the box lacks %s:\n%s" % (want, props))
    bx, by, bw, bh = g.geometry(box)
    gx, gy, gw, gh = g.geometry(g.game_window)
    # Centred over the game window (a manager's title bar may push it down).
    if abs((bx + bw // 2) - (gx + gw // 2)) > 2 or not -2 <= (by + bh // 2) - (gy + gh // 2) <= 40:
        raise E2EError("the box %s is not centred over the game window %s" % ((bx, by, bw, bh), (gx, gy, gw, gh)))
    order = stacking(g)
    if order.index(top_level(g, box)) > order.index(top_level(g, menu)):
        raise E2EError("the box is stacked below the main menu")
    if g.xvfb.wm_proc:
        listed = g.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        ids = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", listed)]
        if int(box) not in ids or ids.index(int(box)) < ids.index(int(g.game_window)):
            raise E2EError("the manager does not stack the box above the game window: %s" % listed)
    return bw, bh


def test():
    sizes = {}
    for scale, button in ((1, "Abbrechen"), (2, "OK")):
        g, menu, box = open_box(scale)
        try:
            sizes[scale] = check_box(g, menu, box, scale)
            # The box is modal: the program waits for the answer.
            if g.proc.poll() is not None:
                raise E2EError("the program ended before the box was answered")
            bx, by, bw, bh = g.geometry(box)
            # The buttons stand side by side, centred at the bottom: OK left
            # of the middle, Abbrechen right of it, 16 + 12 pixels up.
            y = by + bh - (16 + 12) * scale
            x = bx + bw // 2 + (-47 if button == "OK" else 47) * scale
            g.click(x, y)
            if g.wait_exit(10) != 0:
                raise E2EError("exit status %d after a click on %s" % (g.proc.returncode, button))
        finally:
            g.close()
    if sizes[2] != (2 * sizes[1][0], 2 * sizes[1][1]):
        raise E2EError("the box at scale 2 is %s, at scale 1 %s: not twice the size" % (sizes[2], sizes[1]))


if __name__ == "__main__":
    harness.main(test)
