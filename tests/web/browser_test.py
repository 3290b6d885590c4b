#!/usr/bin/env python3
"""The web build in a real browser: serves the built folder from a local server on the
loopback, opens it in headless Chromium (software WebGL) and plays a scenario script through
`?script=`, then checks the script's output in the page and takes a screenshot.

    browser_test.py PLAY_DIR [--script NAME] [--expect TEXT ...] [--screenshot FILE]
    browser_test.py PLAY_DIR --touch                 a real finger swipe on the canvas moves one lane
    browser_test.py PLAY_DIR --quit                  quitting shows the start screen; a tap plays again;
                                                    the store outlives the page
    browser_test.py PLAY_DIR --no-webgl              a browser without WebGL 2 is told so
    browser_test.py PLAY_DIR --two-tabs              a second tab of the game is told the first holds the store
    browser_test.py PLAY_DIR --bad-addresses         bad address parameters get a clear message, no game
    browser_test.py PLAY_DIR --keyboard              a name typed on the page's keyboard reaches the name field
    browser_test.py PLAY_DIR --links                 the terms link opens in a new tab
    browser_test.py PLAY_DIR --measure SECONDS      the figures of a bot's run, tapped to start
    ... --server BINARY                             the page served by rollway-server --web PLAY_DIR
                                                    at /play/ instead of our own file server
    ... --server BINARY --board NAME                online: the page registers NAME and posts a best,
                                                    which the server's leaderboard page then lists
    ... --server BINARY --server-gone               the server stops once the page has logged in: the
                                                    page sees it gone, says so and plays on

Chromium is driven over its DevTools pipe (--remote-debugging-pipe), so nothing listens on a
port but our own file server. Exit status: 0 passed, 1 failed, 77 no web build or no browser.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

MIME = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
        ".html": "text/html; charset=utf-8"}


class Files(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        return MIME.get(os.path.splitext(path)[1], super().guess_type(path))

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(Files, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Headless Chromium and one page, spoken to over the DevTools pipe."""

    def __init__(self, width, height, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="rollway-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        flags = ["--headless=new", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
                 "--remote-debugging-pipe", "--window-size=%d,%d" % (width, height),
                 # No name resolves: a link the game opens goes nowhere beyond this machine.
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"] + list(extra_flags) + ["about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")   # Chromium's sandbox refuses to run as root

        def pipes():   # the browser reads fd 3 and writes fd 4
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(["chromium"] + flags, pass_fds=(3, 4),
                                        preexec_fn=pipes, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            while b"\0" not in self.buffer:
                if time.time() > deadline:
                    raise RuntimeError("the browser did not answer " + method)
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + reply["error"].get("message", "?"))
                return reply.get("result", {})

    def open(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def swipe(self, x0, x1, y, steps=6):
        """A finger across the page, as a phone's touch events bring it."""
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x0, "y": y}]})
        for i in range(1, steps + 1):
            time.sleep(1 / 60)
            x = x0 + (x1 - x0) * i / steps
            self.call("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def type_text(self, text):
        """Text as a phone's keyboard gives it: inserted into the focused text box."""
        self.call("Input.insertText", {"text": text})

    def backspace(self):
        """The delete key, with the edit a browser makes of it in a text box."""
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": "Backspace", "code": "Backspace",
                                                 "windowsVirtualKeyCode": 8, "nativeVirtualKeyCode": 8,
                                                 "commands": ["deleteBackward"] if kind == "keyDown" else []})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.process.terminate()
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


PAGE_STATE = """JSON.stringify({script: window.rollwayScript, times: window.rollwayTimes,
  output: (document.getElementById('output') || {}).textContent,
  message: (document.getElementById('message') || {}).textContent,
  stats: window.Module && Module._rollway_stats ? JSON.parse(UTF8ToString(Module._rollway_stats())) : null})"""


def state(browser):
    raw = browser.evaluate(PAGE_STATE)
    return json.loads(raw) if raw else {}


def run_script(browser, base, args, server_process=None):
    url = base + "?script=" + args.script + ("&seed=%d" % args.seed if args.seed is not None else "")
    if args.touch:
        url += "&scene=2&env=city"
    elif args.scene is not None:
        url += "&scene=%d" % args.scene
    browser.open(url)
    deadline = time.time() + args.timeout
    seen = {}
    swiped = opened = False
    while time.time() < deadline:
        seen = state(browser)
        if seen.get("script"):
            break
        if args.links and not swiped and "scene = 1" in (seen.get("output") or ""):
            # A person's tap on the page, on the output below the game, not on the game.
            box = json.loads(browser.evaluate("JSON.stringify(document.getElementById('output').getBoundingClientRect())"))
            browser.click(box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
            swiped = True
        if args.links and not opened:
            # The new tab hides the game's (its frames stop, as on a phone): seen, it closes.
            for t in browser.call("Target.getTargets", session=False)["targetInfos"]:
                if t["type"] == "page" and t["url"] == "https://rollway.example.com/terms-of-service/":
                    browser.call("Target.closeTarget", {"targetId": t["targetId"]}, session=False)
                    opened = True
        if args.keyboard and not swiped and "inputNamePanel_Object = true" in (seen.get("output") or ""):
            focused = browser.evaluate("document.activeElement && document.activeElement.id")
            if focused != "keyboard":
                print("browser_test: the name entry is open but the page's text box has no focus (%s)" % focused)
                return 1
            browser.type_text("abcd")
            time.sleep(0.2)   # a later frame: a frame's typing and its Backspace are one snapshot
            browser.backspace()
            swiped = True
        if args.server_gone and server_process.poll() is None and "Login/created" in (seen.get("output") or ""):
            server_process.terminate()   # the page is loaded: the game plays on without its server
            server_process.wait(10)
        if args.touch and not swiped and "Tyre3.canMove = true" in (seen.get("output") or ""):
            # Left across the middle of the canvas, 40% of its width.
            box = browser.evaluate("JSON.stringify(document.getElementById('canvas').getBoundingClientRect())")
            box = json.loads(box)
            mid_x, mid_y = box["x"] + box["width"] / 2, box["y"] + box["height"] / 2
            browser.swipe(mid_x + box["width"] * 0.2, mid_x - box["width"] * 0.2, mid_y)
            swiped = True
        time.sleep(0.1 if args.touch or args.keyboard or args.links else 0.5)
    output = seen.get("output") or ""
    ended = seen.get("script")
    if not ended:
        print("browser_test: the script did not end within %d s; the page says: %s" % (args.timeout, seen.get("message")))
        print(output)
        return 1
    if args.screenshot:
        # The game alone: the output panel steps aside for the picture.
        browser.evaluate("document.body.classList.remove('script')")
        browser.screenshot(args.screenshot)
        print("browser_test: screenshot " + args.screenshot)
    missing = [e for e in args.expect if e not in output]
    if ended["status"] != 0 or missing:
        print("browser_test: %s (status %d)" % (ended["text"], ended["status"]))
        for e in missing:
            print("browser_test: the page's output has no line with '%s'" % e)
        print("--- the page's output ---\n" + output)
        return 1
    if args.links and not opened:
        print("browser_test: the terms did not open in a new tab beside the game")
        return 1
    if args.board and not on_the_board(base, args.board, output):
        return 1
    if args.server_gone:
        report = re.search(r"^mainMenuManager.error_text = (.*)$", output, re.M)
        origin = base[:base.index("/play/")]
        if not report or "cannot be reached" not in report.group(1) or origin not in report.group(1):
            print("browser_test: the warning does not say that %s cannot be reached:\n%s" % (origin, output))
            return 1
        print("browser_test: the page said: " + report.group(1))
    times = seen.get("times") or {}
    first = times.get("firstFrame", {})
    print("browser_test: %s passed in Chromium: %s" % (args.script, ended["text"]))
    if "1" in first:
        print("browser_test: page load to the first menu frame %.0f ms (first frame %.0f ms, game ready %.0f ms)"
              % (first["1"], first.get("0", 0), times.get("ready", 0)))
    return 0


def on_the_board(base, name, output):
    """Whether the server's own leaderboard page lists NAME with the best the script printed,
    and the menu's board, read back from the server, gave the player's rank and that best."""
    best = re.search(r"^prefs:HighScore = (\d+)$", output, re.M)
    if not best:
        print("browser_test: the script printed no best (prefs:HighScore)\n" + output)
        return False
    origin = base[:base.index("/play/")]
    if "backend: rollway-server at " + origin not in output:
        print("browser_test: the page served by rollway-server did not choose its API:\n" + output)
        return False
    page = urllib.request.urlopen(origin + "/", timeout=10).read().decode()
    row = '<td class="name">%s</td><td class="score">%s</td>' % (name, best.group(1))
    if row not in page:
        print("browser_test: the server's leaderboard page has no row for %s with %s:\n%s" % (name, best.group(1), page))
        return False
    print("browser_test: the server's leaderboard lists %s with %s" % (name, best.group(1)))
    rank = re.search(r"^backendManager.yourRank_text = (.*)$", output, re.M)
    expected = "Your rank: 1   Best: " + best.group(1)
    if not rank or rank.group(1) != expected:
        print("browser_test: the menu's board should say \"%s\" under its rows, not \"%s\""
              % (expected, rank.group(1) if rank else None))
        return False
    return True


def wait_for(browser, done, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        seen = state(browser)
        if done(seen):
            return seen
        time.sleep(0.2)
    return None


def quit_and_again(browser, base, args, width, height):
    """Quit from the menu: the start screen, a tap that plays again, and the store kept."""
    browser.open(base + "?script=web_quit.rws")
    seen = wait_for(browser, lambda s: s.get("script"), args.timeout)
    if not seen or seen["script"]["status"] != 0:
        print("browser_test: web_quit.rws: %s" % ((seen or {}).get("script") or "did not end"))
        print((seen or {}).get("output"))
        return 1
    if "backend: embedded leaderboard" not in (seen.get("output") or ""):
        print("browser_test: served by a plain file server, the page did not keep the embedded leaderboard:\n"
              + (seen.get("output") or ""))
        return 1
    shown = browser.evaluate("getComputedStyle(document.getElementById('start')).display")
    if shown == "none" or seen.get("message") != "Tap to play again":
        print("browser_test: after quitting the page shows no start screen (%s, '%s')" % (shown, seen.get("message")))
        return 1
    first = seen["times"]["firstFrame"]["0"]
    browser.click(width / 2, height / 2)
    again = wait_for(browser, lambda s: s["times"]["firstFrame"].get("0", first) != first, 30)
    if not again:
        print("browser_test: a tap on the start screen did not start a new game")
        return 1
    # The store reaches IndexedDB in the background: let it land before the page goes.
    wait_for(browser, lambda s: s.get("script") and s["message"] == "Tap to play again", 60)
    if not wait_for(browser, lambda s: not browser.evaluate("!!(Module.rollwayStore && Module.rollwayStore.busy)"), 10):
        print("browser_test: the store never finished reaching the browser's storage")
        return 1
    browser.call("Page.navigate", {"url": base + "?script=web_quit_again.rws"})
    time.sleep(0.5)
    seen = wait_for(browser, lambda s: s.get("script"), args.timeout)
    if not seen or seen["script"]["status"] != 0:
        print("browser_test: the next visit: %s" % ((seen or {}).get("script") or "did not end"))
        print((seen or {}).get("output"))
        return 1
    print("browser_test: quitting showed the start screen, a tap played again, the next visit kept the setting")
    return 0


def without_webgl(browser, base):
    browser.open(base)
    seen = wait_for(browser, lambda s: "WebGL 2" in (s.get("message") or ""), 30)
    if not seen:
        print("browser_test: a browser without WebGL 2 was not told so; the page says: %s" % state(browser).get("message"))
        return 1
    if browser.evaluate("!!document.querySelector('script[src=\"game.js\"]')"):
        print("browser_test: the page loaded the game although it cannot draw it")
        return 1
    print("browser_test: without WebGL 2 the page says: " + seen["message"])
    return 0


def two_tabs(browser, base):
    browser.open(base)
    if not wait_for(browser, lambda s: s.get("message") == "Tap to play", 60):
        print("browser_test: the first tab never became ready")
        return 1
    first = browser.session
    browser.open(base)   # a second tab of the same browser, the first still open
    seen = wait_for(browser, lambda s: "another tab" in (s.get("message") or ""), 30)
    if not seen:
        print("browser_test: a second tab was not told; it says: %s" % state(browser).get("message"))
        return 1
    if browser.evaluate("!!document.querySelector('script[src=\"game.js\"]')"):
        print("browser_test: the second tab loaded the game beside the first")
        return 1
    browser.session = first
    if state(browser).get("message") != "Tap to play":
        print("browser_test: the first tab changed its mind")
        return 1
    print("browser_test: the second tab says: " + seen["message"])
    return 0


BAD_ADDRESSES = [
    ("?script=nope.rws", "script /scripts/nope.rws cannot be read: it does not exist"),
    ("?script=../etc/passwd", "script=../etc/passwd: a script is named by its file in the game's scripts"),
    ("?script=web_menu.rws&seed=abc", "--seed needs a whole number from 0 to 4294967295, not 'abc'"),
    ("?script=web_menu.rws&scene=7", "--scene needs 0 (splash), 1 (menu) or 2 (game), not '7'"),
    ("?script=web_menu.rws&env=moon", "--env needs city, desert, snow, jungle or train, not 'moon'"),
]


def bad_addresses(browser, base):
    failed = 0
    for query, message in BAD_ADDRESSES:
        if browser.session is None:
            browser.open(base + query)
        else:
            browser.call("Page.navigate", {"url": base + query})
            time.sleep(0.3)
        seen = wait_for(browser, lambda s: s.get("script"), 30) or {}
        shown = browser.evaluate("getComputedStyle(document.getElementById('start')).display")
        if seen.get("message") != message or (seen.get("script") or {}).get("status") != 2 or shown == "none":
            print("browser_test: %s: expected the start screen to say \"%s\", saw \"%s\" (%s)"
                  % (query, message, seen.get("message"), seen.get("script")))
            failed = 1
    if not failed:
        print("browser_test: %d bad addresses, each with its message" % len(BAD_ADDRESSES))
    return failed


def measure(browser, base, args, width, height):
    """A player's start (a click on the start screen) and the bot's run in the city."""
    browser.open(base + "?autoplay&env=city&seed=1")
    deadline = time.time() + args.timeout
    seen = {}
    while time.time() < deadline and "ready" not in (seen.get("times") or {}):
        time.sleep(0.2)
        seen = state(browser)
    load_ready = (seen.get("times") or {}).get("ready")
    if load_ready is None:
        print("browser_test: the game never became ready; the page says: %s" % seen.get("message"))
        return 1
    tapped = browser.evaluate("performance.now()")
    browser.click(width / 2, height / 2)
    while time.time() < deadline and (state(browser).get("stats") or {}).get("scene") != 2:
        time.sleep(0.2)
    seen = state(browser)
    if (seen.get("stats") or {}).get("scene") != 2:
        print("browser_test: the bot's run did not start")
        print(seen.get("output"))
        return 1
    time.sleep(2)   # the run under way
    before = state(browser)["stats"]
    time.sleep(args.measure)
    after = state(browser)["stats"]
    frames = after["frames"] - before["frames"]
    seconds = (after["ms"] - before["ms"]) / 1000.0
    work = (after["workMs"] - before["workMs"]) / max(frames, 1)
    first = seen["times"]["firstFrame"]
    print("browser_test: page load to game ready %.0f ms; tap to the first menu frame %.0f ms"
          % (load_ready, first.get("1", 0) - tapped))
    print("browser_test: a run: %.1f frames per second over %.1f s, %.2f ms of game work a frame"
          % (frames / seconds, seconds, work))
    if args.screenshot:
        browser.screenshot(args.screenshot)
    return 0


def serve_with(binary, folder):
    """rollway-server --web FOLDER on a free port of the loopback: (process, base address)."""
    data = tempfile.mkdtemp(prefix="rollway-web-server-")
    process = subprocess.Popen([binary, "--port", "0", "--db", os.path.join(data, "board.db"), "--web", folder],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in process.stdout:
        if line.startswith("listening on 127.0.0.1:"):
            return process, data, "http://127.0.0.1:%d/play/" % int(line.rsplit(":", 1)[1])
    process.wait()
    raise RuntimeError("rollway-server did not start (status %s)" % process.returncode)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("play")
    parser.add_argument("--script", default="web_run.rws")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--screenshot")
    parser.add_argument("--timeout", type=int, default=240)
    parser.add_argument("--measure", type=float)
    parser.add_argument("--touch", action="store_true")
    parser.add_argument("--server")
    parser.add_argument("--quit", action="store_true")
    parser.add_argument("--no-webgl", action="store_true")
    parser.add_argument("--two-tabs", action="store_true")
    parser.add_argument("--bad-addresses", action="store_true")
    parser.add_argument("--keyboard", action="store_true")
    parser.add_argument("--links", action="store_true")
    parser.add_argument("--board", metavar="NAME", help="with --server: the online script, then NAME and its best on the server's page")
    parser.add_argument("--server-gone", action="store_true", help="with --server: the server stops once the page has logged in")
    parser.add_argument("--scene", type=int, help="the scene the script starts in (default the splash)")
    args = parser.parse_args()
    if args.touch:
        args.script = "web_touch.rws"
    if args.keyboard:
        args.script = "web_name.rws"
    if args.links:
        args.script = "web_links.rws"
    if args.board:
        if not args.server:
            parser.error("--board needs --server")
        args.script = "web_online.rws"
    if args.server_gone:
        if not args.server:
            parser.error("--server-gone needs --server")
        args.script = "web_server_gone.rws"

    if not os.path.isfile(os.path.join(args.play, "game.wasm")):
        print("browser_test: skipped: no web build in %s (make one with scripts/web)" % args.play)
        return 77
    if not shutil.which("chromium"):
        print("browser_test: skipped: chromium is not installed (scripts/setup web)")
        return 77
    if args.server:
        server_process, server_data, base = serve_with(args.server, args.play)
        server = None
    else:
        server = serve(args.play)
        base = "http://127.0.0.1:%d/" % server.server_address[1]
    width, height = 540, 960
    browser = Browser(width, height, ["--disable-3d-apis"] if args.no_webgl else [])
    try:
        if args.measure:
            return measure(browser, base, args, width, height)
        if args.bad_addresses:
            return bad_addresses(browser, base)
        if args.two_tabs:
            return two_tabs(browser, base)
        if args.no_webgl:
            return without_webgl(browser, base)
        if args.quit:
            return quit_and_again(browser, base, args, width, height)
        return run_script(browser, base, args, None if server else server_process)
    finally:
        browser.close()
        if server:
            server.shutdown()
        else:
            server_process.terminate()
            server_process.wait(10)
            shutil.rmtree(server_data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
