"""Wayland, where many players run their whole session.

Natively (SDL_VIDEODRIVER=wayland, no DISPLAY) on weston: the program starts,
paints its windows and plays; a click into a window gives it the keys, as a
person does, and Escape leads to the farewell box and the end, status 0.
weston here runs as a window on an Xvfb: its headless back end offers no
seat (no keyboard, no pointer), and an X window's keyboard is what xdotool
can press.

On headless weston, without a seat, SDL 2.26 would crash in SDL_Init: the
program says in one line what is missing and ends with status 1, or, where
weston's Xwayland is there as well, plays on that X display."""

import signal
import time

import harness
from harness import E2EError


def non_black_box(img):
    """The bounding box (x, y, w, h) of the pixels that are not black."""
    xs, ys = [], []
    d = img.data
    for y in range(0, img.height, 2):
        row = d[y * img.width * 3:(y + 1) * img.width * 3]
        if row.count(0) == len(row):
            continue
        for x in range(0, img.width, 2):
            if row[x * 3] or row[x * 3 + 1] or row[x * 3 + 2]:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def wait_exit_after_box(g, what):
    """After Escape on the title: the farewell box, answered with Escape, or,
    where the driver has no box to show, the line that says so; then the end
    with status 0."""
    deadline = time.time() + 5
    while g.proc.poll() is None and time.time() < deadline:
        time.sleep(0.05)
    if g.proc.poll() is None:
        g.key("Escape")  # the box is up and has the keys: Cancel
    code = g.wait_exit(10)
    if code != 0:
        raise E2EError("%s: exit status %d: %s" % (what, code, g.stderr()))


def native_on_weston():
    xvfb = harness.Xvfb(wm="")
    try:
        with harness.Weston(backend="x11", x_display=xvfb.display) as weston:
            env = weston.client_env(native=True)
            with harness.Game(display_env=env, audio_driver="dummy") as g:
                g.start(wait_window=False)
                # xdotool and the screenshots work on the Xvfb that shows weston.
                g.env = dict(g.env, DISPLAY=xvfb.display)
                shot = g.wait_screen(0, 0, 1280, 1024, lambda img: harness.text_pixels(img) >= 40,
                                     "the title's texts are not shown natively on Wayland", timeout=15)
                box = non_black_box(shot)
                if box is None or box[2] < 719 or box[3] < 377:
                    raise E2EError("the windows are not painted whole: %r" % (box,))
                time.sleep(1)
                if g.proc.poll() is not None:
                    raise E2EError("kometrix exited on Wayland with %s: %s" % (g.proc.returncode, g.stderr()))
                # A click on the top window's frame (no menu entry there) gives
                # it the keys.
                g.click(box[0] + 3, box[1] + 3)
                time.sleep(0.3)
                g.key("Escape")
                wait_exit_after_box(g, "native Wayland")
                err = g.stderr()
                if err.count("on Wayland the compositor places the windows") != 1:
                    raise E2EError("what Wayland lacks is not said once: %r" % err)
                if "Segmentation" in err or "(no seat)" in err:
                    raise E2EError("unexpected on stderr: %r" % err)
    finally:
        xvfb.stop()


def headless_weston_without_seat():
    with harness.Weston(backend="headless", xwayland=True) as weston:
        # Natively: one clear line, status 1, no crash.
        env = weston.client_env(native=True)
        with harness.Game(display_env=env, audio_driver="dummy") as g:
            g.start(wait_window=False)
            code = g.wait_exit(20)
            lines = [l for l in g.stderr().splitlines() if l.strip()]
            if code != 1 or len(lines) != 1 or "no seat" not in lines[0]:
                raise E2EError("without a seat: status %s, stderr %r" % (code, g.stderr()))
        # With weston's Xwayland there as well: played on that X display.
        # Nothing can press a key there (Xwayland without a seat ends at the
        # first pointer move of xdotool): the game shows its windows, stays,
        # and ends on a signal as it should.
        env = dict(weston.client_env(native=False), SDL_VIDEODRIVER="wayland")
        with harness.Game(display_env=env, audio_driver="dummy") as g:
            g.start()
            g.wait_window("^Hauptmenue$")
            time.sleep(1)
            if g.proc.poll() is not None:
                raise E2EError("kometrix exited on Xwayland with %s: %s" % (g.proc.returncode, g.stderr()))
            g.proc.send_signal(signal.SIGTERM)
            if g.wait_exit(10) != -signal.SIGTERM:
                raise E2EError("on Xwayland: exit status %d: %s" % (g.proc.returncode, g.stderr()))
            if "playing on the X display" not in g.stderr():
                raise E2EError("the way taken is not said: %r" % g.stderr())


def test():
    headless_weston_without_seat()
    native_on_weston()


if __name__ == "__main__":
    harness.main(test)
