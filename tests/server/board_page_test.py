#!/usr/bin/env python3
"""The public page as a phone shows it: rollway-server on the loopback, headless Chromium on a
390x844 screen at ratio 3 with touch (and other common shapes), checking that long names fit
whole, scores carry thousands separators, the rows refresh without a reload when a better
score comes in, a finger on "This week" flips the board, a player coming from the game sees
their rank, and the page links to the game it serves.

usage: board_page_test.py ROLLWAY_SERVER [--screenshot PNG]   (77 when chromium is missing)
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from browser_test import Browser  # noqa: E402

SHAPES = [  # width, height, ratio, notch insets (top, bottom) in CSS pixels; the refresh last
    (360, 780, 3, (24, 0)),
    (430, 932, 3, (59, 34)),
    (320, 568, 2, (20, 0)),
    (390, 844, 3, (47, 34)),
]
LONG_NAME = "Maximilian-Alexandrowitz"  # 24 characters, the longest a name may be


def api(base, method, path, body=None, ticket=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(base + path, data=data, method=method)
    request.add_header("Content-Type", "application/json")
    if ticket:
        request.add_header("Authorization", "Bearer " + ticket)
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read() or b"null")


def player(base, device, name, score, road):
    ticket = api(base, "POST", "/v1/login", {"custom_id": device, "create": True})["ticket"]
    api(base, "PUT", "/v1/me/display-name", {"display_name": name}, ticket)
    post(base, ticket, score, road)
    return ticket


def post(base, ticket, score, road):
    run = api(base, "POST", "/v1/me/runs", {"environment": road}, ticket)["run_id"]
    api(base, "POST", "/v1/me/statistics", {"run_id": run, "statistics": [{"name": "Leaderboard", "value": score}]},
        ticket)


def wait_for(browser, expression, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if browser.evaluate(expression):
            return True
        time.sleep(0.2)
    return False


def tap(browser, selector):
    box = browser.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                           " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))
    point = {"x": box[0], "y": box[1]}
    browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    time.sleep(0.05)
    browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def fail(why):
    print("board_page_test: FAILED: " + why)
    return 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    if not shutil.which("chromium"):
        print("board_page_test: skipped: chromium is not installed")
        return 77

    data = tempfile.mkdtemp(prefix="rollway-page-")
    web = os.path.join(data, "play")
    os.makedirs(web)
    with open(os.path.join(web, "index.html"), "w") as f:
        f.write("<!DOCTYPE html><title>Rollway</title>")
    server = subprocess.Popen([args.server, "--port", "0", "--db", os.path.join(data, "board.db"), "--rate-limit", "0",
                               "--points-per-second", "1000000000", "--web", web],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    base = None
    for line in server.stdout:
        if line.startswith("listening on 127.0.0.1:"):
            base = "http://127.0.0.1:%d" % int(line.rsplit(":", 1)[1])
            break
    if not base:
        return fail("rollway-server did not start")
    browser = None
    try:
        player(base, "d1", LONG_NAME, 1234567, "snow")
        rolly = player(base, "d2", "Rolly", 98765, "city")
        player(base, "d3", "Zo\u00eb", 4321, "jungle")

        for width, height, ratio, (top, bottom) in SHAPES:
            shape = "%dx%d@%d" % (width, height, ratio)
            browser = Browser(width, height)
            browser.open("about:blank")
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
            browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            try:
                browser.call("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": top, "bottom": bottom}})
                notch = top
            except RuntimeError:
                notch = 0   # this Chromium cannot emulate a notch
            browser.call("Page.navigate", {"url": base + "/?player=Rolly"})
            if not wait_for(browser, "document.querySelectorAll('#rows tr').length === 3", 15):
                return fail(shape + ": the page shows no three rows")
            names = browser.evaluate("[...document.querySelectorAll('#rows td.name')].map(td => td.firstChild.textContent)")
            if names[0] != LONG_NAME:
                return fail(shape + ": the long name is shown as %r" % names[0])
            fits = browser.evaluate("[...document.querySelectorAll('#rows td')].every(td => td.scrollWidth <= td.clientWidth)"
                                    " && document.documentElement.scrollWidth <= innerWidth")
            if not fits:
                return fail(shape + ": a cell or the page is wider than the screen")
            title = browser.evaluate("document.querySelector('h1').getBoundingClientRect().top")
            if title < notch:
                return fail(shape + ": the title sits under the notch (%s < %s)" % (title, notch))
            score = browser.evaluate("document.querySelector('#rows td.score').textContent")
            if score != "1,234,567":
                return fail(shape + ": the best score reads %r" % score)
            me = browser.evaluate("document.getElementById('me').textContent")
            if me != "Your rank: 2 \u00b7 best 98,765":
                return fail(shape + ": the player's line reads %r" % me)
            if not browser.evaluate("!!document.querySelector('a.play[href=\"/play/\"]')"):
                return fail(shape + ": no link to the game")
            if shape == "390x844@3" and args.screenshot:
                browser.screenshot(args.screenshot)

            if shape == "390x844@3":
                # A better score while the page is open: the rows change, the page stays.
                browser.evaluate("window.stayed = true")
                post(base, rolly, 2000000, "train")
                if not wait_for(browser, "document.querySelector('#rows td.score').textContent === '2,000,000'", 12):
                    return fail("the new best did not show without a reload")
                if not browser.evaluate("window.stayed === true"):
                    return fail("the page reloaded to show it")
                if browser.evaluate("document.getElementById('me').textContent") != "Your rank: 1 \u00b7 best 2,000,000":
                    return fail("the player's rank did not follow")
                tap(browser, "nav a[data-period=week]")
                if not wait_for(browser, "document.querySelector('nav a.on').dataset.period === 'week'"
                                         " && location.search.includes('period=week')", 5):
                    return fail("a finger on This week did not flip the board")
                if not wait_for(browser, "document.querySelectorAll('#rows tr').length === 3", 8):
                    return fail("this week's board did not show its rows")
                if not browser.evaluate("window.stayed === true"):
                    return fail("the switch reloaded the page")
            browser.close()
            browser = None
        print("board_page_test: the page fits %d phone shapes, refreshes and switches" % len(SHAPES))
        return 0
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(10)
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
