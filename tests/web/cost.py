#!/usr/bin/python3
"""What the browser build costs: the transfer, the first picture, the CPU.

  tests/web/cost.py [build-web folder]

- the transfer: every file the page loads, as served and gzipped (-9);
- the first picture of the title: from the navigation to the first animation
  frame in which the canvas shows the title's menu page as its golden
  picture, in headless chromium, median of 5 loads with the cache off;
- the CPU of the whole browser (every chromium process, from /proc) over
  10 s on the title, against the floor in the same run: SDL's bare window
  program (bench/floor/bare_window.cpp) built with em++ into a page of its
  own, presenting a canvas of the scene's size 60 times a second.
Prints one line per figure and fails (exit 1) when one is over its bound:
8 MB, 2 s, 1.5 times the floor.
"""

import base64
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Server  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")
FLOOR = os.path.join(ROOT, "build-web-floor")
PAGE_FILES = ["index.html", "page.js", "kometrix.js", "kometrix.wasm", "kometrix.data", "kometrix.png"]
HTTP_PORT, FLOOR_PORT, DEVTOOLS_PORT = 8725, 8726, 9225
CPU_SECONDS = 10
TICKS = os.sysconf("SC_CLK_TCK")


def transfer():
    raw = packed = 0
    for name in PAGE_FILES:
        with open(os.path.join(SITE, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def build_floor():
    """bare_window.cpp as a page, with the libraries of scripts/web-deps."""
    prefix = subprocess.run([os.path.join(ROOT, "scripts", "web-deps")], check=True, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout.strip().splitlines()[-1]
    os.makedirs(FLOOR, exist_ok=True)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs", EMSDK_PYTHON="/usr/bin/python3")
    subprocess.run([
        "em++", "-O2", "-sUSE_SDL=0", "-sMINIFY_HTML=0", "-sASYNCIFY", "-sENVIRONMENT=web",
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall",
        f"-I{prefix}/include/SDL2", os.path.join(ROOT, "bench", "floor", "bare_window.cpp"),
        f"-L{prefix}/lib", "-lSDL2", "-o", os.path.join(FLOOR, "index.html")
    ], check=True, env=env)


FIRST_TITLE = r"""
(function() {
  const url = '%s';
  let want = null;
  const img = new Image();
  img.onload = () => {
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    want = g.getImageData(0, 0, img.width, img.height).data;
  };
  img.src = url;
  function look() {
    const canvas = document.getElementById('canvas');
    if (want && canvas && window.Module && Module.kometrixScene) {
      const have = canvas.getContext('2d').getImageData(0, 0, img.width, img.height).data;
      let n = 0;
      for (let i = 0; i < want.length; i += 4 * 7)
        if (want[i] != have[i] || want[i + 1] != have[i + 1] || want[i + 2] != have[i + 2]) { n++; break; }
      if (n == 0) { window.kometrixTitleAt = performance.now(); return; }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""


def browser_cpu(b):
    """Seconds of CPU of every process of the browser so far."""
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == b.proc.pid:  # the process group of the browser's session
            total += int(fields[11]) + int(fields[12])
    return total / TICKS


def cpu_over(b, seconds):
    start = browser_cpu(b)
    time.sleep(seconds)
    return browser_cpu(b) - start


def main():
    raw, packed = transfer()
    print(f"transfer: {raw / 1e6:.2f} MB, gzipped {packed / 1e6:.2f} MB ({', '.join(PAGE_FILES)})")
    failed = raw > 8e6

    build_floor()
    server = Server(SITE, HTTP_PORT)
    floor = Server(FLOOR, FLOOR_PORT)
    with open(os.path.join(ROOT, "tests", "golden", "Form3.png"), "rb") as f:
        golden = "data:image/png;base64," + base64.b64encode(f.read()).decode()
    b = Browser(DEVTOOLS_PORT, 1280, 800)
    try:
        b.call("Network.enable")
        b.call("Network.setCacheDisabled", {"cacheDisabled": True})
        b.call("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_TITLE % golden})
        times = []
        for _ in range(5):
            b.navigate("about:blank")
            time.sleep(0.2)
            b.navigate(server.url)
            times.append(b.wait_for("the title's first picture", "window.kometrixTitleAt", 30) / 1000)
        first = statistics.median(times)
        print(f"first picture of the title: median {first:.2f} s of " +
              ", ".join(f"{t:.2f}" for t in times))
        failed |= first > 2

        # The title behind the gate (silent), then with the gate open (music).
        time.sleep(1)
        gate = cpu_over(b, CPU_SECONDS)
        b.click(640, 300)
        b.wait_for("the gate to open", "kometrixPage.state == 'running'", 10)
        time.sleep(1)
        title = cpu_over(b, CPU_SECONDS)
        b.navigate(floor.url)
        b.wait_for("the floor page", "typeof Module != 'undefined' && Module.calledRun", 30)
        time.sleep(1)
        bare = cpu_over(b, CPU_SECONDS)
        print(f"browser CPU over {CPU_SECONDS} s: title {title:.2f} s (behind the gate {gate:.2f} s), "
              f"bare SDL canvas {bare:.2f} s: {title / bare:.2f} times the floor")
        failed |= title > 1.5 * bare
    finally:
        b.close()
        server.close()
        floor.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
