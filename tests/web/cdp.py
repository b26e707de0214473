"""A small client of Chromium's DevTools protocol for the browser tests.

Starts Debian's chromium headless (under `timeout`, with a profile of its
own), serves a folder with Python's http.server on a fixed port, and drives
one page: navigation, script, keys and clicks as a person makes them, and
screenshots. Every wait polls a condition until a deadline; none guesses
the machine's speed.

Run with Debian's /usr/bin/python3 (python3-websocket).
"""

import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socketserver
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian: python3-websocket

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


class Timeout(Exception):
    pass


def wait_until(what, condition, timeout, interval=0.05):
    """Polls condition() until it returns something true; its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"waited {timeout} s for {what}")
        time.sleep(interval)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Server:
    """build-web/ on 127.0.0.1:port, in a thread of this process."""

    def __init__(self, folder, port):
        handler = functools.partial(QuietHandler, directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{port}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless chromium and the DevTools connection to its page."""

    def __init__(self, port, width=1280, height=800, profile=None, lifetime=600):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="kometrix-chromium-")
        self.port = port
        args = [
            "timeout", "--kill-after=5", str(lifetime), CHROMIUM, "--headless", "--no-sandbox",
            "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--mute-audio",
            "--autoplay-policy=user-gesture-required", f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}", f"--remote-debugging-port={port}", "about:blank"
        ]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.next_id = 0
        self.events = []
        self.ws = None
        target = wait_until("chromium's DevTools", self._page_target, 60, 0.1)
        self.ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=60,
                                              suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Target.setDiscoverTargets", {"discover": True})

    def _page_target(self):
        if self.proc.poll() is not None:
            raise RuntimeError("chromium ended at its start")
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=2) as r:
                targets = json.load(r)
        except OSError:
            return None
        pages = [t for t in targets if t.get("type") == "page"]
        return pages[0] if pages else None

    def close(self):
        try:
            if self.ws:
                self.ws.close()
        finally:
            if self.proc.poll() is None:
                os.killpg(self.proc.pid, signal.SIGTERM)
                try:
                    self.proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                    self.proc.wait()
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    # --- the protocol ---------------------------------------------------------
    def call(self, method, params=None, timeout=60):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise Timeout(f"no answer to {method} in {timeout} s")
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def drain(self):
        """Takes the events that arrived meanwhile."""
        self.ws.settimeout(0.01)
        try:
            while True:
                message = json.loads(self.ws.recv())
                if "method" in message:
                    self.events.append(message)
        except (websocket.WebSocketTimeoutException, BlockingIOError):
            pass
        return self.events

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": True
        }, timeout)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, what, expression, timeout=30):
        return wait_until(what, lambda: self.evaluate(expression), timeout)

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # --- a person at the keys and the mouse ---------------------------------------
    KEYS = {
        "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""), " ": ("Space", 32, " "),
        "ArrowLeft": ("ArrowLeft", 37, ""), "ArrowUp": ("ArrowUp", 38, ""),
        "ArrowRight": ("ArrowRight", 39, ""), "ArrowDown": ("ArrowDown", 40, ""),
        "p": ("KeyP", 80, "p"), "F11": ("F11", 122, ""),
    }

    def key_down(self, key):
        code, vk, text = self.KEYS[key]
        params = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                  "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", params)

    def key_up(self, key):
        code, vk, _ = self.KEYS[key]
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})

    def press(self, key, hold=0.08):
        """A press of 50 to 150 ms, as a person's."""
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)

    def click(self, x, y, hold=0.08):
        # The pointer goes there first, as a hand moves it (SDL takes a
        # button's place from the pointer's last movement).
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        time.sleep(0.03)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})
            if kind == "mousePressed":
                time.sleep(hold)
