#!/usr/bin/env python3
"""Writes the house ads' template (assets/templates/HouseAds.json), or into the folder given
as its one argument: the faces the house-ad service shows over the game (a bottom and a top
banner, the interstitial card, the rewarded-video card), the adverts they take in turn, and
the service's timings. Change the house ads here, run it, and commit what it writes.

Phone portrait, 720 x 1280 canvas units. A banner is a full-width strip 100 units tall; the
UI keeps that strip clear while it shows, so it never covers a control. Every control is at
least 96 units tall."""

from build import beh, button, call, fill, image, label, obj, panel, rect, ref, write

GREEN, GOLD, GREY = "#2ec27e", "#ffc933", "#5c6370"
DIM, CARD, STRIP = "#0b1020f0", "#1d2333", "#141a29"
ROOT = "HouseAds"
BANNER_HEIGHT = 100

# What the house ads promote: the game itself, one environment per ad, in turn.
ADVERTS = [
    ("env_city", "Weave through the city traffic"),
    ("env_desert", "Race the desert dunes"),
    ("env_snow", "Slide down the snowy pass"),
    ("env_jungle", "Score 1500 to open the jungle"),
    ("env_train", "Ride the rails: score 4000"),
]


def ad_badge(anchor, pos):
    return obj("AdBadge", rect(anchor, pos, (56, 30)), beh("Panel", colour=GOLD, cornerRadius=8),
               children=[label("Text", "AD", size=(56, 30), font=20, bold=True, colour="#1d2333")])


def banner(name, top):
    """A full-width strip at the bottom (or the top) of the screen: a picture of a road, the
    game's name and a line, and a play pill."""
    y = 1 if top else 0
    return obj(name, rect((0, y), (0, -BANNER_HEIGHT / 2 if top else BANNER_HEIGHT / 2), (0, BANNER_HEIGHT),
                          anchor_max=(1, y), raycast=True),
               beh("Panel", colour=STRIP, cornerRadius=0, outlineColour="#ffffff22", outlineWidth=2), active=False,
               children=[
                   image("Picture", ADVERTS[0][0], (0, 0.5), (76, 0), (112, 84)),
                   label("Title", "ROLLWAY", (0, 0.5), (300, 18), (240, 44), font=32, bold=True, colour=GOLD,
                         align="left"),
                   label("Line", ADVERTS[0][1], (0, 0.5), (300, -20), (240, 36), font=22, align="left"),
                   obj("Play", rect((1, 0.5), (-90, 0), (140, 60)), beh("Image", sprite="pill", colour=GREEN),
                       children=[label("Caption", "PLAY", size=(140, 60), font=28, bold=True)]),
                   ad_badge((0, 1), (28, -15)),
               ])


def interstitial():
    """A full-screen card; its close control appears after a while."""
    close = button("Close", None, [call("HouseAdView.close")], (1, 1), (-60, -60), (96, 96), colour=GREY,
                   active=False) | {"children": [image("Icon", "close", size=(48, 48))]}
    card = panel("Card", CARD, size=(640, 980), children=[
        ad_badge((0, 1), (48, -35)),
        close,
        label("Title", "ROLLWAY", (0.5, 1), (0, -130), (560, 90), font=72, bold=True, colour=GOLD),
        obj("Picture", rect(pos=(0, 70), size=(560, 420)), beh("Image", sprite=ADVERTS[0][0]),
            beh("Button", onClick=[call("HouseAdView.click")])),
        label("Line", ADVERTS[0][1], pos=(0, -215), size=(580, 60), font=38, bold=True),
        button("Install", "PLAY FREE", [call("HouseAdView.click")], pos=(0, -345), size=(420, 120), colour=GREEN,
               icon="play"),
    ])
    return obj("Interstitial", fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False,
               children=[card])


def rewarded_video():
    """A full-screen card with a countdown to the reward and a close control that gives it up."""
    close = button("Close", None, [call("HouseAdView.close")], (1, 1), (-60, -60), (96, 96), colour=GREY) \
        | {"children": [image("Icon", "close", size=(48, 48))]}
    card = panel("Card", CARD, size=(640, 980), children=[
        ad_badge((0, 1), (48, -35)),
        close,
        label("Title", "ROLLWAY", (0.5, 1), (0, -130), (560, 90), font=72, bold=True, colour=GOLD),
        obj("Picture", rect(pos=(0, 90), size=(560, 420)), beh("Image", sprite=ADVERTS[0][0]),
            beh("Button", onClick=[call("HouseAdView.click")]),
            children=[image("Video", "video", size=(120, 120), colour="#ffffffcc")]),
        label("Line", ADVERTS[0][1], pos=(0, -195), size=(580, 60), font=38, bold=True),
        label("RewardIn", "Your reward in", pos=(0, -280), size=(400, 50), font=32, colour="#ffffffcc"),
        label("Countdown", "5", pos=(0, -350), size=(200, 90), font=80, bold=True, colour=GOLD),
        image("Track", "pill", pos=(0, -435), size=(520, 24), colour="#ffffff22"),
        image("Bar", "pill", pos=(0, -435), size=(520, 24), colour=GOLD, fillMethod="horizontal"),
    ])
    return obj("RewardedVideo", fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False,
               children=[card])


def face(path):
    return {"root": ref(f"{ROOT}/{path}"), "picture": ref(f"{ROOT}/{path}/Picture" if "Banner" in path
                                                          else f"{ROOT}/{path}/Card/Picture"),
            "line": ref(f"{ROOT}/{path}/Line" if "Banner" in path else f"{ROOT}/{path}/Card/Line")}


def house_ads():
    view = beh("HouseAdView",
               bottomBanner=face("BottomBanner"), topBanner=face("TopBanner"),
               interstitial=face("Interstitial"), rewardedVideo=face("RewardedVideo"),
               interstitialClose=ref(f"{ROOT}/Interstitial/Card/Close"),
               countdownText=ref(f"{ROOT}/RewardedVideo/Card/Countdown"),
               countdownBar=ref(f"{ROOT}/RewardedVideo/Card/Bar"),
               adverts=[{"picture": p, "line": line} for p, line in ADVERTS],
               loadSeconds=1.0, retrySeconds=5.0, closeAfterSeconds=2.0, videoSeconds=5.0,
               rewardAmount=1.0, rewardCurrency="revive",
               # Interstitial pacing: none in a new player's first three runs or five
               # minutes of play, none before a session's first run, then one per three
               # minutes of play at most.
               runScene=2, quietRuns=3, quietPlaySeconds=300.0, playSecondsBetween=180.0,
               sessionRunsFirst=1)
    # Over every scene's canvases, and over the strips they keep clear.
    return obj(ROOT, beh("Canvas", sortOrder=100, fullScreen=True), view, children=[
        banner("BottomBanner", top=False), banner("TopBanner", top=True), interstitial(), rewarded_video()])


def main():
    write("templates/HouseAds.json", house_ads())


if __name__ == "__main__":
    main()
