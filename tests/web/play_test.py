#!/usr/bin/python3
"""The browser build played in Debian's headless chromium, as a person plays it.

The page loads; the start gate; the title with the menu page equal, pixel for
pixel, to its golden picture; "Optionen" and "Zurueck" clicked; Return starts
a game; Space held drains the weapon bar; P holds it ("Pause"); Escape ends
it ("Das wars Commander"); Return goes back to the title. A game with points
saves the highscore, which is still there after a reload; Escape on the title
brings the farewell box, whose OK opens the homepage in a new tab, and the
page says that Kometrix has ended.

Usage: tests/web/play_test.py [build-web folder]; screenshots go to
$KOMETRIX_WEB_SHOTS (default: a temporary folder, named at the end).
"""

import base64
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Server, Timeout, wait_until  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")
GOLDEN = os.path.join(ROOT, "tests", "golden")
HTTP_PORT = 8724  # the tests' own origin, beside scripts/serve-web's
DEVTOOLS_PORT = 9224
HOMEPAGE = "https://kometrix.org/"
HIGHSCORE = "/libsdl/kometrix/Highscore"

# The scene on the canvas: the game window at (104, 91), the menu pages at
# (0, 0); controls by their places in the layouts (src/assets/layouts.cpp).
MENU = (0, 0)
OPTIONS_ENTRY = (88 + 109 // 2, 72 + 29 // 2)   # Form3 Label4 "Optionen"
BACK_ENTRY = (110 + 95 // 2, 208 + 29 // 2)     # Form4 Label2 "Zurueck"
WEAPON_BAR_X = 104 + 624 + 4                    # Form1 Shape2, 9 pixels wide
BAR_TOP, BAR_BOTTOM = 91 + 32, 91 + 337
PLAYFIELD = (104 + 16, 91 + 16, 560, 330)       # inside the playfield's frame
HIGHSCORE_LABEL = (104 + 608, 91 + 8, 105, 17)  # Form1 Label7, "Highscore <n>"

SHOTS = os.environ.get("KOMETRIX_WEB_SHOTS") or tempfile.mkdtemp(prefix="kometrix-web-shots-")
os.makedirs(SHOTS, exist_ok=True)
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + (f" ({detail})" if detail else ""), flush=True)
    if not ok:
        failures.append(name)
    return ok


def golden_data_url(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


# In the page: helpers that read the canvas.
HELPERS = r"""
window.kt = {
  read(x, y, w, h) {
    return document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
  },
  // Pixels of the canvas at (x, y) that differ from the golden picture by
  // more than `slack` in a channel.
  async differs(url, x, y, slack) {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, img.width, img.height).data;
    const have = kt.read(x, y, img.width, img.height);
    let n = 0;
    for (let i = 0; i < want.length; i += 4)
      if (Math.abs(want[i] - have[i]) > slack || Math.abs(want[i + 1] - have[i + 1]) > slack ||
          Math.abs(want[i + 2] - have[i + 2]) > slack) n++;
    return n;
  },
  // The weapon bar's height: its red pixels in its middle column.
  bar(x, top, bottom) {
    const d = kt.read(x, top, 1, bottom - top);
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 100 && d[i + 1] < 60 && d[i + 2] < 60) n++;
    return n;
  },
  sum(x, y, w, h) {
    const d = kt.read(x, y, w, h);
    let s = 0;
    for (let i = 0; i < d.length; i += 4) s = (s * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) % 1000000007;
    return s;
  },
  // Pixels of the golden picture that the screenshot (a data URL) does not
  // show enlarged k times where the canvas shows the scene's (x, y).
  async differsOnScreen(shot, url, x, y, k, slack) {
    const load = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const screen = await load(shot), want = await load(url);
    const r = document.getElementById('canvas').getBoundingClientRect();
    let n = 0;
    for (let j = 0; j < want.height; j++)
      for (let i = 0; i < want.width; i++) {
        const w = (j * want.width + i) * 4;
        let bad = false;
        for (let dy = 0; dy < k; dy++)
          for (let dx = 0; dx < k; dx++) {
            const s = ((r.top + (y + j) * k + dy) * screen.width + r.left + (x + i) * k + dx) * 4;
            for (let c = 0; c < 3; c++) if (Math.abs(screen.data[s + c] - want.data[w + c]) > slack) bad = true;
          }
        if (bad) n++;
      }
    return n;
  },
  // A point of the canvas (scene pixels) in the page's pixels.
  at(x, y) {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / 823, r.top + (y + 0.5) * r.height / 468];
  },
};
true
"""


def menu_is(b, golden, timeout=15):
    """Whether the canvas's menu region comes to equal the golden picture,
    pixel for pixel, within the timeout."""
    url = golden_data_url(golden)
    try:
        wait_until(f"the menu page {golden}",
                   lambda: b.evaluate(f"kt.differs('{url}', {MENU[0]}, {MENU[1]}, 0)") == 0,
                   timeout, 0.1)
    except Timeout:
        return False
    return True


def click_scene(b, x, y):
    px, py = b.evaluate(f"kt.at({x}, {y})")
    b.click(px, py)


def playfield(b):
    return b.evaluate("kt.sum(%d, %d, %d, %d)" % PLAYFIELD)


def start_page(b, url):
    b.navigate(url)
    b.wait_for("the page's start gate", "window.kometrixPage && kometrixPage.state == 'gate'", 90)
    b.evaluate(HELPERS)


def open_gate(b):
    # A click on the gate: the title runs behind it, silent until then.
    b.click(640, 300)
    b.wait_for("the gate to open", "kometrixPage.state == 'running'", 10)
    return b.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")


def play_for_points(b, seconds=40):
    """Fires and sweeps the ship up and down until the score label moves."""
    time.sleep(0.5)
    score_empty[0] = b.evaluate("kt.sum(104 + 640, 91 + 56, 73, 25)")
    b.key_down(" ")
    deadline = time.monotonic() + seconds
    direction = "ArrowUp"
    try:
        while time.monotonic() < deadline:
            b.key_down(direction)
            time.sleep(0.6)
            b.key_up(direction)
            direction = "ArrowDown" if direction == "ArrowUp" else "ArrowUp"
            # The score label (Form1 Label at the side panel) changes with points:
            # read as a checksum of its box.
            if b.evaluate("kt.sum(104 + 640, 91 + 56, 73, 25)") != score_empty[0]:
                return True
    finally:
        b.key_up(" ")
    return False


score_empty = [None]


def main():
    server = Server(SITE, HTTP_PORT)
    browser = Browser(DEVTOOLS_PORT, 1280, 800)
    b = browser
    try:
        started = time.monotonic()
        start_page(b, server.url)
        check("the page loads and shows its start gate",
              b.evaluate("!document.getElementById('gate').hidden && "
                         "document.getElementById('gate-text').textContent") == "Klicken zum Starten",
              f"{time.monotonic() - started:.1f} s")
        check("the title is silent behind the gate",
              b.evaluate("!Module.SDL2 || !Module.SDL2.audioContext || "
                         "Module.SDL2.audioContext.state != 'running'"))
        b.screenshot(os.path.join(SHOTS, "1-gate.png"))
        audio = open_gate(b)
        check("the first click opens the gate and the sound", audio == "running", audio)

        label_of_zero = b.evaluate("kt.sum(%d, %d, %d, %d)" % HIGHSCORE_LABEL)
        check("the title's menu page is its golden picture, pixel for pixel", menu_is(b, "Form3.png"),
              "%s of 85176 pixels differ" % b.evaluate(f"kt.differs('{golden_data_url('Form3.png')}', "
                                                       f"{MENU[0]}, {MENU[1]}, 0)"))
        check("the page does not scroll", b.evaluate("window.scrollY == 0 && window.scrollX == 0"))
        b.screenshot(os.path.join(SHOTS, "2-title.png"))
        # A bigger browser window: the scene at the next whole scale, sharp.
        b.call("Emulation.setDeviceMetricsOverride", {"width": 1800, "height": 1100,
                                                        "deviceScaleFactor": 1, "mobile": False})
        try:
            wait_until("the canvas enlarged", lambda: b.evaluate("kometrixPage.scale") == 2, 5)
            shot = "data:image/png;base64," + b.call("Page.captureScreenshot", {"format": "png"})["data"]
            url = golden_data_url("Form3.png")
            off = b.evaluate(f"kt.differsOnScreen('{shot}', '{url}', {MENU[0]}, {MENU[1]}, 2, 0)")
            check("a bigger window: the menu page enlarged twice, pixel for pixel", off == 0,
                  f"{off} pixels off")
            b.screenshot(os.path.join(SHOTS, "2-title-scale2.png"))
        except Timeout:
            check("a bigger window enlarges the canvas twice", False, str(b.evaluate("kometrixPage.scale")))
        b.call("Emulation.clearDeviceMetricsOverride")
        wait_until("the canvas back at scale 1", lambda: b.evaluate("kometrixPage.scale") == 1, 5)

        # The browser's fullscreen: F11 on, and the Escape that leaves it is
        # the page's alone (the title's Escape would end Kometrix).
        b.press("F11")
        full_on = wait_until("fullscreen", lambda: b.evaluate(
            "document.fullscreenElement && document.fullscreenElement.id"), 5) == "stage"
        check("F11 makes the stage fullscreen", full_on)
        b.press("Escape")
        try:
            wait_until("fullscreen left", lambda: b.evaluate("document.fullscreenElement == null"), 5)
            left = True
        except Timeout:
            left = False
        time.sleep(0.5)
        settings = "/home/web_user/.config/kometrix/settings"
        try:
            kept = wait_until("the fullscreen choice written through", lambda: b.evaluate(
                f"FS.analyzePath('{settings}').exists && kometrixPage.syncs >= 2 && "
                f"FS.readFile('{settings}', {{encoding: 'utf8'}})"), 5)
        except Timeout:
            kept = None
        check("the fullscreen choice is kept (in a window again)", bool(kept), repr(kept))
        check("Escape leaves fullscreen and nothing else",
              left and b.evaluate("kometrixPage.homepage == null && kometrixPage.state == 'running'") and
              menu_is(b, "Form3.png"))
        click_scene(b, *OPTIONS_ENTRY)
        check("\"Optionen\" clicked: the options page", menu_is(b, "Form4.png"))
        click_scene(b, *BACK_ENTRY)
        check("\"Zurueck\" clicked: the main menu again", menu_is(b, "Form3.png"))

        b.press("Enter")
        in_game = "kt.sum(0, 0, 100, 80) == 0"
        b.wait_for("a game (the menu gone)", in_game, 10)
        check("Return starts a game", True)
        full = wait_until("the weapon bar", lambda: b.evaluate(
            f"kt.bar({WEAPON_BAR_X}, {BAR_TOP}, {BAR_BOTTOM})"), 10)
        b.key_down(" ")
        bar = f"kt.bar({WEAPON_BAR_X}, {BAR_TOP}, {BAR_BOTTOM})"
        try:
            drained = wait_until("the weapon bar to drain", lambda: (
                lambda n: n if n < full - 20 else None)(b.evaluate(bar)), 10, 0.1)
        except Timeout:
            drained = None
        b.key_up(" ")
        b.screenshot(os.path.join(SHOTS, "3-game.png"))
        check("Space held drains the weapon bar", drained is not None, f"{full} -> {drained} pixels high")
        for key in ("ArrowUp", "ArrowDown", "Space"):
            check(f"{key} does not scroll the page", b.evaluate("window.scrollY == 0"))

        before = playfield(b)
        b.press("p")
        try:
            wait_until("the game to stand", lambda: (
                playfield(b) != before and playfield(b) == playfield(b)), 5, 0.2)
            a = playfield(b)
            time.sleep(0.3)
            held = playfield(b) == a
        except Timeout:
            held = False
        b.screenshot(os.path.join(SHOTS, "4-pause.png"))
        check("P holds the game (\"Pause\" over a standing picture)", held)
        b.press("p")
        a = playfield(b)
        try:
            wait_until("the game to go on", lambda: playfield(b) != a, 5, 0.1)
            going = True
        except Timeout:
            going = False
        check("P again lets it go on", going)

        b.press("Escape")
        try:
            wait_until("the game-over wait", lambda: b.evaluate(in_game) and (
                playfield(b) == playfield(b)), 5, 0.3)
            a = playfield(b)
            time.sleep(0.3)
            over = playfield(b) == a
        except Timeout:
            over = False
        b.screenshot(os.path.join(SHOTS, "5-over.png"))
        check("Escape ends the game (\"Das wars Commander\")", over)
        b.press("Enter")
        check("Return goes back to the title", menu_is(b, "Form3.png"))

        # A game with points: the highscore is saved and written through.
        points = False
        for attempt in range(3):
            b.press("Enter")
            b.wait_for("a game", in_game, 10)
            points = play_for_points(b)
            b.press("Escape")
            time.sleep(0.3)
            b.press("Enter")
            menu_is(b, "Form3.png")
            if points:
                break
        check("a game with points", points)
        stored = wait_until("the highscore written through to IndexedDB", lambda: b.evaluate(
            f"kometrixPage.syncs > 0 && FS.analyzePath('{HIGHSCORE}').exists && "
            f"FS.readFile('{HIGHSCORE}', {{encoding: 'utf8'}}).trim()"), 10)
        check("the highscore is saved", bool(stored) and int(stored.split()[0]) > 0, str(stored))

        start_page(b, server.url)
        # This time Return opens the gate: a press that counts nowhere else
        # (the title's Return would start a game).
        b.press("Enter")
        b.wait_for("the gate to open", "kometrixPage.state == 'running'", 10)
        time.sleep(1)
        check("the key that opens the gate starts no game", menu_is(b, "Form3.png"))
        after = b.evaluate(f"FS.analyzePath('{HIGHSCORE}').exists && "
                           f"FS.readFile('{HIGHSCORE}', {{encoding: 'utf8'}}).trim()")
        check("the highscore is still there after a reload", after == stored, f"{stored!r} -> {after!r}")
        b.screenshot(os.path.join(SHOTS, "6-reloaded.png"))

        # A damaged stored highscore reads as 0 and is left alone.
        b.evaluate(f"FS.writeFile('{HIGHSCORE}', 'zweiundvierzig'); kometrixPage.syncs = 0; "
                   "kometrixPage.filesChanged(); true")
        b.wait_for("the damaged file written through", "kometrixPage.syncs > 0", 10)
        start_page(b, server.url)
        open_gate(b)
        menu_is(b, "Form3.png")
        time.sleep(0.5)
        check("a damaged stored highscore reads as 0",
              b.evaluate("kt.sum(%d, %d, %d, %d)" % HIGHSCORE_LABEL) == label_of_zero)
        check("and is left alone", b.evaluate(f"FS.readFile('{HIGHSCORE}', {{encoding: 'utf8'}})") ==
              "zweiundvierzig")

        # The farewell box, and its OK.
        b.drain()
        b.events.clear()
        b.press("Escape")
        b.wait_for("the farewell box", "kometrixPage.homepage != null", 10)
        time.sleep(0.3)
        b.screenshot(os.path.join(SHOTS, "7-box.png"))
        check("Escape on the title brings the farewell box", True)
        b.press("Enter")

        def new_tab():
            for e in b.drain():
                if e["method"] in ("Target.targetCreated", "Target.targetInfoChanged"):
                    info = e["params"]["targetInfo"]
                    if info.get("type") == "page" and info.get("url", "").startswith(HOMEPAGE):
                        return info["url"]
            return None
        try:
            tab = wait_until("a new tab with the homepage", new_tab, 10, 0.1)
        except Timeout:
            tab = None
        check("OK opens the homepage in a new tab", bool(tab), str(tab))
        b.wait_for("the page to say that Kometrix has ended", "kometrixPage.state == 'ended' && "
                   "!document.getElementById('ended').hidden", 10)
        b.screenshot(os.path.join(SHOTS, "8-ended.png"))
        check("the page says that Kometrix has ended and offers a new start",
              b.evaluate("document.getElementById('restart').textContent") == "Neu starten")
        # Under it the game's last picture stays, dimmed: the canvas is not
        # left empty and black.
        lit = b.evaluate("(() => { const c = document.getElementById('canvas');"
                         " if (c.width != 823 || c.height != 468) return -1;"
                         " const d = c.getContext('2d').getImageData(0, 0, 823, 468).data; let n = 0;"
                         " for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) n++;"
                         " return n; })()")
        check("the game's last picture stays under the ended page", lit > 10000, f"{lit} lit pixels")
        errors = b.evaluate("kometrixPage.errors")
        check("nothing went wrong on the page", not [e for e in errors if "abort" in e], str(errors))
    except Exception as e:  # a wait that ran out, the browser gone
        check("the test ran to its end", False, repr(e))
    finally:
        browser.close()
        server.close()
    print(f"screenshots: {SHOTS}")
    if failures:
        print(f"{len(failures)} failed: " + "; ".join(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
