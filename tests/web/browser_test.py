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
    ... --measure SECONDS --phone --throttle        on a notched 390x844 phone at ratio 3, over a
                                                    1.5 MB/s link with 40 ms latency
    ... --precompressed                             our file server sends NAME.br / NAME.gz when
                                                    the browser takes them
    browser_test.py PLAY_DIR --taps                  every control of the first start and the menu, tapped
                                                    by a finger at its drawn centre on phone shapes
                                                    (and clicked by a mouse on desktop ones)
    browser_test.py PLAY_DIR --player-page           the player's page: no script in its package, and
                                                    ?script= refused with a clear message
    browser_test.py PLAY_DIR --offline               kept by the service worker: with the file server
                                                    gone, a reload still plays (start screen, a tap, the menu)
    browser_test.py PLAY_DIR --newer-build           a newer build served: the page takes it, drops the
                                                    old cache, says so, and the next start plays it
    browser_test.py PLAY_DIR --navigate              a game started, the same tab navigated: the start
                                                    screen again (not "another tab"), ten times
    ... --server BINARY                             the page served by rollway-server --web PLAY_DIR
                                                    at /play/ instead of our own file server
    ... --server BINARY --board NAME                online: the page registers NAME and posts a best,
                                                    which the server's leaderboard page then lists
    ... --server BINARY --server-gone               the server stops once the page has logged in: the
                                                    page sees it gone, says so and plays on

Chromium is driven over its DevTools pipe (--remote-debugging-pipe), so nothing listens on a
port but our own file server. The scripted cases play the test page (scripts/web --tests,
build-web/play-tests); --player-page and --navigate the player's (build-web/play). Exit status: 0 passed, 1 failed, 77 no web build or no browser.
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
        ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json"}


class Files(http.server.SimpleHTTPRequestHandler):
    precompressed = False   # serve NAME.br or NAME.gz beside NAME to a browser that takes it

    def guess_type(self, path):
        return MIME.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        if self.precompressed:
            path = self.translate_path(self.path.split("?", 1)[0])
            accepted = self.headers.get("Accept-Encoding", "")
            for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
                if encoding in accepted and os.path.isfile(path + suffix):
                    body = open(path + suffix, "rb")
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
                    self.end_headers()
                    return body
        return super().send_head()

    def log_message(self, *args):
        pass


def serve(folder, precompressed=False):
    handler = functools.partial(type("Served", (Files,), {"precompressed": precompressed}), directory=folder)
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

    def open(self, url, shape=None):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        if shape:
            self.shape(*shape)
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def click(self, x, y, hold=0.0):
        """A mouse click; `hold` seconds between press and release (a person's is about 0.1)."""
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
            time.sleep(hold if kind == "mousePressed" else 0)

    def swipe(self, x0, x1, y, steps=6):
        """A finger across the page, as a phone's touch events bring it."""
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x0, "y": y}]})
        for i in range(1, steps + 1):
            time.sleep(1 / 60)
            x = x0 + (x1 - x0) * i / steps
            self.call("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, x, y):
        """A finger's tap: down, held for a few frames, up."""
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        time.sleep(0.08)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def shape(self, width, height, ratio, mobile, insets=None):
        """The page as a phone (or a desktop window) of that size, ratio and notch shows it."""
        self.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                         "deviceScaleFactor": ratio, "mobile": mobile})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})
        if insets:
            top, right, bottom, left = insets
            self.call("Emulation.setSafeAreaInsetsOverride", {"insets": {
                "top": top, "topMax": top, "right": right, "rightMax": right,
                "bottom": bottom, "bottomMax": bottom, "left": left, "leftMax": left}})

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


PAGE_STATE = """JSON.stringify({script: window.rollwayScript, times: window.rollwayTimes, leaving: !!window.rollwayLeaving,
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
    # The row names the road of the best when the run told it (<span class="road">), and
    # shows the best with its thousands separated.
    row = r'<td class="name">%s(<span class="road">[^<]*</span>)?</td><td class="score">%s</td>' % (
        re.escape(name), "{:,}".format(int(best.group(1))))
    if not re.search(row, page):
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
        try:
            seen = state(browser)
        except RuntimeError as e:   # asked while the page was being replaced: ask the new one
            if "navigated" not in str(e) and "context" not in str(e):
                raise
            time.sleep(0.2)
            continue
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
    """A player's start (a click on the start screen) and the bot's run in the city; with
    --phone on a notched 390x844 phone at ratio 3, with --throttle over a 1.5 MB/s link with
    40 ms of latency (DevTools' network emulation)."""
    shape = (390, 844, 3, True, (47, 0, 34, 0)) if args.phone else None
    if args.throttle:
        browser.open("about:blank", shape)
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                     "downloadThroughput": 1.5e6, "uploadThroughput": 1.5e6})
        browser.call("Page.navigate", {"url": base + "?autoplay&env=city&seed=1"})
    else:
        browser.open(base + "?autoplay&env=city&seed=1", shape)
    if shape:
        width, height = shape[0], shape[1]
    deadline = time.time() + args.timeout
    seen = {}
    while time.time() < deadline and "ready" not in (seen.get("times") or {}):
        time.sleep(0.2)
        seen = state(browser)
    load_ready = (seen.get("times") or {}).get("ready")
    if load_ready is None:
        print("browser_test: the game never became ready; the page says: %s" % seen.get("message"))
        return 1
    sizes = json.loads(browser.evaluate("""JSON.stringify(performance.getEntriesByType('resource').concat(
        performance.getEntriesByType('navigation')).map(function (e) { return [e.name.split('/').pop() || 'index', e.transferSize]; }))"""))
    print("browser_test: downloaded %.2f MB (%s)" % (sum(n for _, n in sizes) / 1e6,
          ", ".join("%s %.2f" % (name, n / 1e6) for name, n in sizes if n > 20000)))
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
    print("browser_test: the drawing buffer %dx%d for a canvas of %s CSS pixels" % (
        after["drawable"][0], after["drawable"][1],
        browser.evaluate("(function () { const r = document.getElementById('canvas').getBoundingClientRect(); return r.width + 'x' + r.height; })()")))
    if args.screenshot:
        browser.screenshot(args.screenshot)
    return 0


# Page shapes: (name, CSS width, height, device pixel ratio, a phone's (touch), safe-area
# insets top, right, bottom, left). The first is nearly every phone sold now, notch and all.
SHAPES = [
    ("390x844 at 3, notched", 390, 844, 3, True, (47, 0, 34, 0)),
    ("360x800 at 3", 360, 800, 3, True, None),
    ("412x915 at 2.6", 412, 915, 2.625, True, None),
    ("768x1024 at 2", 768, 1024, 2, True, None),
    ("540x960 at 1", 540, 960, 1, True, None),
    ("desktop 1280x800, mouse", 1280, 800, 1, False, None),
    ("desktop 390x844, mouse", 390, 844, 1, False, None),
]

# The controls of a first start and the menu, in the order a player meets them: the control
# (its button's hook), and what shows that it acted (an inspector expression and its value).
CONTROLS = [
    ("mainMenuManager.agreedTerms", "active:mainMenuManager.termsConditionPanel_Object", "false"),
    ("mainMenuManager.submitNameButton", "active:mainMenuManager.nameErrorPanel_Object", "true"),  # OK, no name yet
    (None, "active:mainMenuManager.nameErrorPanel_Object", "false"),
    ("UiAnimator.hide", "active:mainMenuManager.inputNamePanel_Object", "false"),                   # LATER
    ("mainMenuManager.settingsPanel", "mainMenuManager.activeSettingPanel", "true"),
    ("soundSettingManager.MusicToggle", "prefs:bgMusic", "0"),
    ("soundSettingManager.SfxToggle", "prefs:sfx_Toggle", "0"),
    ("soundSettingManager.VibrationToggle", "prefs:vibration_Toggle", "0"),
    ("mainMenuManager.settingsPanel", "mainMenuManager.activeSettingPanel", "false"),
    ("mainMenuManager.dailyRewardsPanel", "mainMenuManager.activeDailyRewardsPanel", "true"),
    ("dailyRewardManager.day1ClaimButton", "prefs:Coins", "20"),
    ("dailyRewardManager.active_popupClaimedRewardPanel", "active:dailyRewardManager.claimedRewardPopupPanel", "false"),
    ("mainMenuManager.dailyRewardsPanel", "mainMenuManager.activeDailyRewardsPanel", "false"),
    ("mainMenuManager.diaplayLeaderboard", "active:mainMenuManager.Leaderboardpanel_Object", "true"),
    ("mainMenuManager.closeLeaderboard", "active:mainMenuManager.Leaderboardpanel_Object", "false"),
    ("mainMenuManager.quitPanel", "mainMenuManager.isQuitpanelOpen", "true"),
    ("mainMenuManager.quitPanel", "mainMenuManager.isQuitpanelOpen", "false"),                      # its "no"
    ("uiClickSound.tapToStart_Sound", "active:mainMenuManager.env_panel", "true"),                  # PLAY
    ("EnviornmentSelection.PreviousItem", "EnviornmentSelection.envTitleText", "TRAIN"),
    ("EnviornmentSelection.NextItem", "EnviornmentSelection.envTitleText", "CITY"),
    ("EnviornmentSelection.SelectOrBuyItem", "scene", "2"),
]


def inspect(browser, expr):
    return browser.evaluate("Module.ccall('rollway_inspect', 'string', ['string'], [%s])" % json.dumps(expr))


def fit_area(drawable, shape):
    """ScreenArea.h's fitArea: where the renderer draws a screen of `shape` in `drawable`."""
    w = min(drawable[0], round(drawable[1] * shape[0] / shape[1]))
    h = min(drawable[1], round(drawable[0] * shape[1] / shape[0]))
    w, h = max(w, 1), max(h, 1)
    return (drawable[0] - w) // 2, (drawable[1] - h) // 2


def drawn_point(browser, hook):
    """Where on the page (CSS pixels) the centre of `hook`'s button is drawn, or None: the game
    says where the button lies on its screen, and the canvas where it draws that screen."""
    raw = browser.evaluate("Module.ccall('rollway_click_point', 'string', ['string'], [%s])" % json.dumps(hook))
    at = json.loads(raw) if raw else None
    if not at:
        return None
    page = json.loads(browser.evaluate("""JSON.stringify((function () { const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height, bw: c.width, bh: c.height}; })())"""))
    stats = state(browser)["stats"]
    ox, oy = fit_area((page["bw"], page["bh"]), stats["screen"])
    return (page["x"] + (ox + at["x"]) * page["w"] / page["bw"],
            page["y"] + (page["bh"] - oy - at["y"]) * page["h"] / page["bh"])


def taps(base, args):
    """Each shape in a fresh browser (a first start): the start screen tapped, then every
    control of CONTROLS tapped (or clicked) at its drawn centre, each seen to act."""
    failed = []
    for name, width, height, ratio, phone, insets in SHAPES:
        browser = Browser(width, height)
        try:
            browser.open(base + "?seed=1", (width, height, ratio, phone, insets))
            press = browser.tap if phone else functools.partial(browser.click, hold=0.08)
            if not wait_for(browser, lambda s: s.get("message") == "Tap to play", args.timeout):
                failed.append("%s: the page never became ready (%s)" % (name, state(browser).get("message")))
                continue
            press(width / 2, height / 2)
            if not wait_for(browser, lambda s: (s.get("stats") or {}).get("scene") == 1 and
                            inspect(browser, "active:mainMenuManager.termsConditionPanel_Object") == "true", 60):
                failed.append("%s: the start screen's tap did not open the menu with its terms" % name)
                continue
            time.sleep(1)   # the panels' opening animations
            buffer = state(browser)["stats"]["drawable"]
            if insets:
                top = browser.evaluate("document.getElementById('stage').getBoundingClientRect().top")
                if round(top) != insets[0]:
                    failed.append("%s: the stage starts %s px down, not under the notch's %d" % (name, top, insets[0]))
            missed = None
            for hook, expr, value in CONTROLS:
                if hook:
                    point = drawn_point(browser, hook)
                    if not point:
                        missed = "%s is not on the screen (%s = %s)" % (hook, expr, inspect(browser, expr))
                        break
                    press(*point)
                if not wait_for(browser, lambda s: inspect(browser, expr) == value, 5):
                    missed = "%s tapped at (%.0f, %.0f) did not act: %s = %s, not %s" % (
                        hook, point[0], point[1], expr, inspect(browser, expr), value)
                    break
                time.sleep(0.4)   # panels open and close with a short animation
            if missed:
                failed.append("%s: %s" % (name, missed))
                if args.screenshot:
                    browser.screenshot(args.screenshot)
            else:
                print("browser_test: %s (buffer %dx%d): all %d controls acted" % (
                    name, buffer[0], buffer[1], sum(1 for c in CONTROLS if c[0])))
        finally:
            browser.close()
    for f in failed:
        print("browser_test: " + f)
    return 1 if failed else 0


def player_page(base, browser):
    """The player's page: its package holds no script, and an address with one is refused."""
    browser.open(base + "?script=web_menu.rws")
    expected = "script=web_menu.rws: this page plays no scripts (they are for the test page, scripts/web --tests)"
    seen = wait_for(browser, lambda s: s.get("script"), 60) or {}
    if seen.get("message") != expected or (seen.get("script") or {}).get("status") != 2:
        print("browser_test: ?script= on the player's page: expected \"%s\", saw \"%s\" (%s)"
              % (expected, seen.get("message"), seen.get("script")))
        return 1
    scripts = browser.evaluate("FS.analyzePath('/scripts').exists")
    if scripts is not False:
        print("browser_test: the player's data package holds /scripts (%s)" % scripts)
        return 1
    print("browser_test: the player's page holds no script and says: " + seen["message"])
    return 0


def navigate(base, browser, times=10):
    """A game started, then the same tab sent to the page again: each time its start screen,
    never "another tab" (the outgoing page's lock is let go as it goes)."""
    browser.open(base)
    for i in range(times):
        # The new page, not the outgoing one still on show: it has no mark.
        settled = wait_for(browser, lambda s: not s.get("leaving") and (
            s.get("message") == "Tap to play" or "another tab" in (s.get("message") or "")), 60)
        if not settled:
            print("browser_test: visit %d: the page never became ready (%s)" % (i + 1, state(browser).get("message")))
            return 1
        if settled["message"] != "Tap to play":
            print("browser_test: visit %d of one tab says: %s" % (i + 1, settled["message"]))
            return 1
        browser.evaluate("document.getElementById('start').click()")
        if not wait_for(browser, lambda s: "1" in (s.get("times") or {}).get("firstFrame", {}), 20):
            print("browser_test: visit %d: the game did not start; the page says: %s" % (i + 1, state(browser).get("message")))
            return 1
        browser.evaluate("window.rollwayLeaving = true")
        # Reloads and navigations in turn, each as soon as the game is up.
        if i % 2:
            browser.call("Page.reload")
        else:
            browser.call("Page.navigate", {"url": base})
    print("browser_test: %d visits in one tab, each to the start screen" % times)
    return 0


KEPT = """(async function () {
  const reg = await navigator.serviceWorker.ready;
  const names = await caches.keys();
  const kept = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
  return JSON.stringify({controlled: !!navigator.serviceWorker.controller, caches: names, kept: kept,
                         notice: document.getElementById('notice').textContent,
                         newer: !!document.querySelector('meta[name=rollway-test-build]')});
})()"""


def kept(browser):
    try:
        result = browser.call("Runtime.evaluate", {"expression": KEPT, "awaitPromise": True, "returnByValue": True})
    except RuntimeError as e:   # asked while the page was being replaced: nothing yet
        if "navigated" not in str(e) and "context" not in str(e):
            raise
        return {}
    value = result.get("result", {}).get("value")
    return json.loads(value) if value else {}


def wait_kept(browser, done, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        seen = kept(browser)
        if done(seen):
            return seen
        time.sleep(0.3)
    return None


def start_and_menu(browser, what):
    """The start screen, a tap on it, and the menu's first frame; None, or what went wrong."""
    if not wait_for(browser, lambda s: not s.get("leaving") and s.get("message") == "Tap to play", 60):
        return "%s: no start screen (%s)" % (what, state(browser).get("message"))
    browser.click(270, 480)
    if not wait_for(browser, lambda s: "1" in (s.get("times") or {}).get("firstFrame", {}), 60):
        return "%s: a tap on the start screen did not bring the menu" % what
    return None


def offline(server, base, browser):
    """Loaded once, then the file server stopped: a reload plays from the worker's cache."""
    browser.open(base)
    seen = wait_kept(browser, lambda k: k.get("controlled") and k.get("kept", 0) >= 9)
    if not seen:
        print("browser_test: the service worker never kept the page: %s" % kept(browser))
        return 1
    server.shutdown()
    server.server_close()   # nothing listens: the network is gone
    browser.evaluate("window.rollwayLeaving = true")
    browser.call("Page.reload")
    failed = start_and_menu(browser, "offline")
    if failed:
        print("browser_test: " + failed)
        return 1
    print("browser_test: with the file server gone, the page reloaded from %s and played to the menu"
          % seen["caches"][0])
    return 0


def newer_build(base, folder, browser):
    """A newer build (another page and so another cache name) served under the page in play:
    the worker takes it and drops the old cache, the page says so, the next start plays it."""
    browser.open(base)
    first = wait_kept(browser, lambda k: k.get("controlled") and k.get("kept", 0) >= 9)
    if not first:
        print("browser_test: the service worker never kept the page: %s" % kept(browser))
        return 1
    failed = start_and_menu(browser, "the first build")
    if failed:
        print("browser_test: " + failed)
        return 1
    # The next build: a page that says it is the newer one, and the worker's new cache name.
    with open(os.path.join(folder, "index.html")) as f:
        page = f.read()
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(page.replace("<head>", '<head>\n<meta name="rollway-test-build" content="newer">', 1))
    with open(os.path.join(folder, "sw.js")) as f:
        worker = f.read()
    old_name = first["caches"][0]
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(worker.replace(old_name, old_name + "-newer"))
    # The browser looks for a newer worker as the page is opened again.
    browser.evaluate("window.rollwayLeaving = true")
    browser.call("Page.reload")
    told = wait_kept(browser, lambda k: k.get("caches") == [old_name + "-newer"] and "new version" in k.get("notice", ""))
    if not told:
        print("browser_test: the newer build was not taken, or the player not told: %s" % kept(browser))
        return 1
    browser.evaluate("window.rollwayLeaving = true")
    browser.call("Page.reload")
    failed = start_and_menu(browser, "the next start")
    if failed:
        print("browser_test: " + failed)
        return 1
    if not kept(browser).get("newer"):
        print("browser_test: the next start did not play the newer build")
        return 1
    print("browser_test: the newer build replaced %s; the player was told: %s" % (old_name, told["notice"]))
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
    parser.add_argument("--phone", action="store_true", help="with --measure: a notched 390x844 phone at ratio 3")
    parser.add_argument("--throttle", action="store_true", help="with --measure: a 1.5 MB/s link, 40 ms latency")
    parser.add_argument("--precompressed", action="store_true", help="our file server sends the .br/.gz files")
    parser.add_argument("--touch", action="store_true")
    parser.add_argument("--server")
    parser.add_argument("--quit", action="store_true")
    parser.add_argument("--no-webgl", action="store_true")
    parser.add_argument("--two-tabs", action="store_true")
    parser.add_argument("--bad-addresses", action="store_true")
    parser.add_argument("--keyboard", action="store_true")
    parser.add_argument("--links", action="store_true")
    parser.add_argument("--taps", action="store_true")
    parser.add_argument("--player-page", action="store_true")
    parser.add_argument("--navigate", action="store_true")
    parser.add_argument("--offline", action="store_true")
    parser.add_argument("--newer-build", action="store_true")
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
    if args.newer_build:   # a copy of the build, which the test then changes
        copy = tempfile.mkdtemp(prefix="rollway-page-")
        shutil.copytree(args.play, copy, dirs_exist_ok=True)
        args.play = copy
    if args.server:
        server_process, server_data, base = serve_with(args.server, args.play)
        server = None
    else:
        server = serve(args.play, args.precompressed)
        base = "http://127.0.0.1:%d/" % server.server_address[1]
    width, height = 540, 960
    if args.taps:
        try:
            return taps(base, args)
        finally:
            server.shutdown()
    browser = Browser(width, height, ["--disable-3d-apis"] if args.no_webgl else [])
    try:
        if args.player_page:
            return player_page(base, browser)
        if args.navigate:
            return navigate(base, browser)
        if args.offline:
            return offline(server, base, browser)
        if args.newer_build:
            return newer_build(base, args.play, browser)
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
        if args.newer_build:
            shutil.rmtree(args.play, ignore_errors=True)
        if server:
            server.shutdown()
        else:
            server_process.terminate()
            server_process.wait(10)
            shutil.rmtree(server_data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
