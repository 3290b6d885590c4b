#!/usr/bin/env python3
"""Writes the main menu scene (assets/scenes/menu.json) and its leaderboard row template
(assets/templates/scoreboard_row.json). Menu design lives here: change it, run
`tools/scenegen/gen_menu.py`, and commit the files it writes with it.

    gen_menu.py [OUT]   writes under OUT instead of assets/ (a check regenerates into a
                        temporary folder and compares)

Phone portrait, 720 x 1280 canvas units. Every control is at least 96 units tall; every
panel has a visible way out and comes and goes with a short animation."""

import sys
from pathlib import Path

import build
import garage
import missions
import platforms
import rewards
import settings
from environments import ENVIRONMENTS
from build import beh, button, call, fill, image, label, obj, panel, rect, ref, tmpl, with_shortcuts

C = "MenuCanvas"
GREEN, RED, BLUE, GREY, GOLD, PURPLE = "#2ec27e", "#e5383b", "#3a86ff", "#5c6370", "#ffc933", "#7b2ff7"
GOLD_DARK = "#e08a00"
DIM, CARD = "#0b1020cc", "#1d2333f2"

# The catalogue, in the order the game counts on. The two score unlocks, from play: a run
# that never steers ends at the first obstacle with about 600; the bot passes 1500 after
# about 25 s of dodging and 4000 after about 67 s.
CATALOGUE = [("city", 0), ("desert", 0), ("snow", 0), ("jungle", 1500), ("train", 4000)]
SELECT_PICTURES = ["select_ready", "select_play", "select_locked"]

# The buttons the desktop's keys and a gamepad press (build.with_shortcuts): Escape (or the
# pad's east button) closes the panel on top and, on the bare menu, opens the quit panel;
# the pad's south button confirms; its d-pad or stick pages the catalogue.
SHORTCUTS = {
    "Quit": ["back"],
    "Play": ["confirm"],
    "EnvPanel/Card/Close": ["back"],
    "EnvPanel/Card/Select": ["confirm"],
    "EnvPanel/Card/Previous": ["left"],
    "EnvPanel/Card/Next": ["right"],
    "SettingsPanel/Card/Close": ["back"],
    "GaragePanel/Card/Close": ["back"],
    "GaragePanel/Card/Previous": ["left"],
    "GaragePanel/Card/Next": ["right"],
    "DailyRewardsPanel/Card/Close": ["back"],
    **{f"DailyRewardsPanel/Card/Day{d}": ["confirm"] for d in range(1, 8)},
    "DailyRewardsPanel/ClaimedPopup/Card/Collect": ["confirm", "back"],
    "LeaderboardPanel/Card/Close": ["back"],
    "LeaderboardPanel/Card/Done": ["confirm"],
    "QuitPanel/Card/Yes": ["confirm"],
    "QuitPanel/Card/No": ["back"],
    "TermsPanel/Card/Agree": ["confirm"],
    "NamePanel/Card/Submit": ["confirm"],
    "NamePanel/Card/Later": ["back"],
    "WarningPanel/Card/Ok": ["confirm", "back"],
    "SaveNotice/Card/Ok": ["confirm", "back"],
}


def p(path):
    return ref(f"{C}/{path}")


def has_animator(entry):
    return any(b["class"] == "UiAnimator" for b in entry.get("behaviours", []))


def comes_and_goes(entry):
    """A panel that fades in when shown and out when hidden (UiAnimator show/hide); its
    card, if it has one, pops up as it comes."""
    if has_animator(entry):
        return entry
    fade = beh("UiAnimator", playOnShow="open", playOnHide="close", clips=[
        {"trigger": "open", "tweens": [{"kind": "fade", "alphaFrom": 0, "alphaTo": 1, "duration": 0.16}]},
        {"trigger": "close", "tweens": [{"kind": "fade", "alphaFrom": 1, "alphaTo": 0, "duration": 0.14}]}])
    pop = beh("UiAnimator", playOnShow="pop", clips=[{"trigger": "pop", "tweens": [
        {"kind": "scale", "scaleFrom": 0.9, "scaleTo": 1, "duration": 0.22, "ease": "outBack"}]}])
    kids = [c | {"behaviours": c.get("behaviours", []) + [pop]} if c.get("name") == "Card" and not has_animator(c)
            else c for c in entry.get("children", [])]
    out = entry | {"behaviours": entry.get("behaviours", []) + [fade]}
    if kids:
        out["children"] = kids
    return out


def card(name, title, children, size=(620, 760), title_colour="#ffffff", close=None, title_font=50):
    """A full-screen dimmer with a centred card, and a close cross in its corner when given
    the bindings that close it."""
    kids = [label("Title", title, (0.5, 1), (0, -75), (size[0] - 220, 90), font=title_font, bold=True,
                  colour=title_colour)] + children
    if close:
        kids.append(round_button("Close", "close", close, (1, 1), (-62, -62), 100, GREY))
    return comes_and_goes(obj(name, fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False,
                              children=[panel("Card", CARD, size=size, children=kids)]))


def hide(path):
    return call("UiAnimator.hide", target=f"{C}/{path}")


def round_button(name, icon, bindings, anchor, pos, diameter, colour, icon_scale=0.55, extra=(), children=()):
    return obj(name, rect(anchor, pos, (diameter, diameter)), beh("Image", sprite="circle", colour=colour),
               beh("Button", onClick=bindings), *extra, children=[
                   image("Icon", icon, size=(diameter * icon_scale, diameter * icon_scale))] + list(children))


def link(name, caption, hook, x):
    return button(name, caption, [call("uiClickSound.uiButton_Sound"), call(hook)], (0.5, 0), (x, 70), (216, 96),
                  colour="#ffffff1f", font=30)


# --- the menu itself ---------------------------------------------------------------------

def top_bar():
    best = obj("Best", rect((0, 1), (150, -76), (264, 104)), beh("Panel", colour="#00000055", cornerRadius=52),
               children=[image("Icon", "trophy", (0, 0.5), (52, 0), (64, 64), colour=GOLD),
                         label("Caption", "BEST", (1, 0.5), (-80, 26), (130, 34), font=24, bold=True,
                               colour="#ffffffaa", align="right"),
                         label("Score", "0", (1, 0.5), (-80, -12), (150, 56), font=42, bold=True, align="right")])
    coins = obj("CoinBank", rect((1, 1), (-150, -76), (264, 104)), beh("Panel", colour="#00000055", cornerRadius=52),
                beh("UiAnimator", clips=[{"trigger": "pick", "tweens": [{"kind": "pulse", "amount": 1.15,
                                                                          "duration": 0.25}]}]),
                children=[image("Icon", "coin", (0, 0.5), (52, 0), (68, 68)),
                          # It follows the wallet: a garage purchase shows at once.
                          obj("Amount", rect((1, 0.5), (-86, 0), (150, 64)),
                              beh("Text", text="0", fontSize=44, colour="#ffffff", bold=True, alignment="right"),
                              beh("walletLabel", format="{coins}"))])
    return [best, coins]


def hero():
    # The tyre wears the garage's equipped look and turns as it bobs.
    tyre = garage.tyre_picture("Tyre", (0, 192), 230, extra=[
        beh("UiAnimator", playOnShow="bob", clips=[{"trigger": "bob", "tweens": [
            {"kind": "move", "offsetFrom": [0, 0, 0], "offsetTo": [0, 18, 0], "duration": 1.4,
             "ease": "inOutQuad", "loop": True}]}])])
    # The tyre and its shadow give their place to the offline notice while it shows.
    return [
        label("Title", "ROLLWAY", (0.5, 1), (0, -235), (660, 140), font=104, bold=True, colour="#ffd23f"),
        label("Tagline", "roll the endless road", (0.5, 1), (0, -318), (600, 50), font=32, colour="#ffffffcc"),
        obj("Hero", fill(), children=[
            image("Shadow", "circle", (0.5, 0.5), (0, 74), (180, 28), colour="#0000004d"),
            tyre,
        ]),
        missions.mission_board(C, (0, 4), size=(620, 112), font=22),
    ]


def play_button():
    return button("Play", "PLAY", [call("uiClickSound.tapToStart_Sound")], (0.5, 0.5), (0, -150), (480, 164),
                  colour=GREEN, font=76, icon="play",
                  extra=[beh("UiAnimator", playOnShow="breathe", clips=[{"trigger": "breathe", "tweens": [
                      {"kind": "pulse", "amount": 1.05, "duration": 1.6, "ease": "inOutQuad", "loop": True}]}])])


def menu_buttons():
    # Five round buttons across a 360-wide phone: the row spans 696 of its 720 units.
    y, d = -360, 120
    xs = [-288, -144, 0, 144, 288]

    def caption(name, text, x):
        return label(name, text, (0.5, 0.5), (x, y - 90), (142, 40), font=23, bold=True, colour="#ffffffdd")

    glow = rewards.ready_glow("Glow", size=(d + 64, d + 64))
    rewards_group = obj("Rewards", rect((0.5, 0.5), (xs[0], y), (d, d)), children=[
        glow,
        round_button("Button", "gift", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.dailyRewardsPanel")],
                     (0.5, 0.5), (0, 0), d, PURPLE),
        rewards.ready_badge("Badge", pos=(-14, -14)),
        label("Countdown", "", (0.5, 0.5), (0, -128), (200, 34), font=24, colour=GOLD),
    ])
    return [
        rewards_group, caption("RewardsCaption", "REWARDS", xs[0]),
        round_button("Garage", "wrench", [call("uiClickSound.uiButton_Sound"), call("garagePanel.open")],
                     (0.5, 0.5), (xs[1], y), d, GOLD_DARK),
        caption("GarageCaption", "GARAGE", xs[1]),
        round_button("Leaderboard", "leaderboard",
                     [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.diaplayLeaderboard")],
                     (0.5, 0.5), (xs[2], y), d, BLUE),
        caption("LeaderboardCaption", "TOP 10", xs[2]),
        round_button("Settings", "settings", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.settingsPanel")],
                     (0.5, 0.5), (xs[3], y), d, GREY),
        caption("SettingsCaption", "SETTINGS", xs[3]),
        round_button("Quit", "power", [call("mainMenuManager.quitPanel")], (0.5, 0.5), (xs[4], y), d, RED),
        caption("QuitCaption", "QUIT", xs[4]),
    ]


def reload_button():
    return button("Reload", "OFFLINE - RELOAD", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.reloadButton")],
                  (0.5, 1), (0, -410), (470, 100), colour=RED, font=34, icon="retry", active=False)


def links():
    return [link("Terms", "Terms", "mainMenuManager.TOS", -230),
            link("Privacy", "Privacy", "mainMenuManager.privacyPolicy", 0),
            link("MoreGames", "More games", "mainMenuManager.moreGames", 230)]


# --- the catalogue -------------------------------------------------------------------------

def catalogue_panel():
    frame = obj("Frame", rect((0.5, 0.5), (0, 120), (588, 448)), beh("Panel", colour="#0b1020", cornerRadius=22),
                children=[
                    image("Picture", "env_city", size=(564, 424)),
                    obj("Lock", fill(), beh("Panel", colour="#000000aa", cornerRadius=18), active=False, children=[
                        image("Icon", "lock", size=(170, 170), colour=GOLD)]),
                ])
    # Where the select control stands, a locked entry says what unlocks it.
    unlock = obj("Unlock", rect((0.5, 0.5), (0, -340), (560, 110)),
                 beh("Text", text="", fontSize=36, bold=True, colour=GOLD))
    select = obj("Select", rect((0.5, 0.5), (0, -340), (440, 136)), beh("Image", sprite=SELECT_PICTURES[1]),
                 beh("Button", onClick=[call("uiClickSound.uiButton_Sound"), call("EnviornmentSelection.SelectOrBuyItem")]),
                 beh("UiAnimator", clips=[{"trigger": "Play", "tweens": [
                     {"kind": "pulse", "amount": 1.08, "duration": 0.3}]}]),
                 children=[obj("Caption", fill(), beh("Text", text="Play", fontSize=60, bold=True, shadow=True))])
    arrow = lambda name, icon, x, hook: round_button(
        name, icon, [call("uiClickSound.uiButton_Sound"), call(hook)], (0.5, 0.5), (x, -175), 112, BLUE)
    kids = [
        frame,
        label("Name", "CITY", (0.5, 0.5), (0, -175), (340, 90), font=62, bold=True, colour=GOLD),
        arrow("Previous", "arrowLeft", -236, "EnviornmentSelection.PreviousItem"),
        arrow("Next", "arrowRight", 236, "EnviornmentSelection.NextItem"),
        unlock,
        select,
    ]
    return card("EnvPanel", "PICK YOUR ROAD", kids, size=(660, 920), close=[hide("EnvPanel")], title_font=44)


def catalogue():
    entries = [{"envName": name, "envSprite": f"env_{name}", "envUnlockAtHighScore": score, "is_ItemUnlocked": False}
               for name, score in CATALOGUE]
    card_path = "EnvPanel/Card"
    return obj("Catalogue", beh(
        "EnviornmentSelection", env=entries,
        envImage=p(f"{card_path}/Frame/Picture"),
        envTitleText=p(f"{card_path}/Name"),
        itemSelectButton=p(f"{card_path}/Select"),
        itemSelectButtonText=p(f"{card_path}/Select/Caption"),
        itemSelectButtonSprites=SELECT_PICTURES,
        lockedImage=p(f"{card_path}/Frame/Lock"),
        UnlockText=p(f"{card_path}/Unlock"),
        envButtonAnimation=p(f"{card_path}/Select")),
        # A swipe across the picture pages as the arrows do.
        beh("catalogueSwipe", area=p(f"{card_path}/Frame"), minSwipe=90.0))


def platform_warmup():
    # The generator's lists (gen_game.py): the environment on show is compiled while the
    # menu idles.
    lists = platforms.names()
    return obj("PlatformWarmup", beh("platformWarmup",
                                     startingPlatforms=[tmpl(lists[env][0]) for env in ENVIRONMENTS],
                                     **{f"{env}Platforms": [tmpl(t) for t in lists[env][1]] for env in ENVIRONMENTS}))


# --- the other panels ------------------------------------------------------------------------

ROW_HEIGHT = 60   # the header and ten rows fit the list, each line still 32 units high


def row(name, texts, colour="#ffffff", bold=False, stripe=None):
    """A leaderboard row: position, player name and score, as children 0, 1 and 2, on a faint
    stripe so that a name and its score read as one line at phone size."""
    cells = [("Position", (0, 0.5), (50, 0), (84, ROW_HEIGHT), "center"),
             ("Player", (0.5, 0.5), (-25, 0), (320, ROW_HEIGHT), "left"),
             ("Score", (1, 0.5), (-90, 0), (160, ROW_HEIGHT), "right")]
    look = [beh("Panel", colour=stripe, cornerRadius=14)] if stripe else []
    return obj(name, rect((0, 1), (0, 0), (0, ROW_HEIGHT), anchor_max=(1, 1)), *look, children=[
        obj(cell, rect(a, pos, size), beh("Text", text=text, fontSize=32, bold=bold, colour=colour, alignment=align))
        for (cell, a, pos, size, align), text in zip(cells, texts)])


def scoreboard_row():
    return row("ScoreboardRow", ["1", "Player", "0"], stripe="#ffffff14")


def leaderboard_panel():
    rows = obj("Rows", rect((0.5, 0.5), (0, 10), (580, 730)), beh("ListLayout", spacing=6, padding=4),
               children=[row("Header", ["#", "PLAYER", "SCORE"], colour=GOLD, bold=True)])
    # The player's own place, from the around-me read; no row is marked.
    rank = label("YourRank", "", pos=(0, -395), size=(580, 54), font=34, bold=True, colour=GOLD)
    close = button("Done", "CLOSE", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.closeLeaderboard")],
                   (0.5, 0), (-140, 85), (260, 100), colour=GREY)
    # The server's public page with the player's rank (shown only when playing online).
    page = button("Page", "WEB PAGE", [call("uiClickSound.uiButton_Sound"), call("backendManager.openBoardPage")],
                  (0.5, 0), (140, 85), (260, 100), colour=BLUE, font=36, active=False)
    # This week's board or all time's, under the title; the chosen side is gold.
    week = button("Week", "THIS WEEK", [call("uiClickSound.uiButton_Sound"), call("backendManager.showWeek")],
                  pos=(-140, 440), size=(260, 96), colour=GREY, font=30)
    all_time = button("AllTime", "ALL TIME", [call("uiClickSound.uiButton_Sound"), call("backendManager.showAllTime")],
                      pos=(140, 440), size=(260, 96), colour=GOLD, font=30)
    return card("LeaderboardPanel", "TOP PLAYERS", [week, all_time, rows, rank, close, page], size=(640, 1240),
                title_colour=GOLD, close=[call("mainMenuManager.closeLeaderboard")])


def quit_panel():
    return card("QuitPanel", "QUIT ROLLWAY?", [
        label("Hint", "Your coins and scores are kept.", pos=(0, 10), size=(540, 60), font=32),
        button("Yes", "QUIT", [call("mainMenuManager.quitapplication")], pos=(-140, -110), size=(240, 112),
               colour=RED),
        button("No", "STAY", [call("mainMenuManager.quitPanel")], pos=(140, -110), size=(240, 112), colour=GREEN),
    ], size=(620, 420))


def terms_panel():
    text = ["Before you roll, please read our", "Terms of Service and Privacy Policy.",
            "By playing you agree to them."]
    lines = [label(f"Line{i}", t, pos=(0, 180 - 50 * i), size=(580, 50), font=32) for i, t in enumerate(text)]
    return card("TermsPanel", "WELCOME!", lines + [
        image("Icon", "document", pos=(0, 285), size=(96, 96), colour=GOLD),
        button("Terms", "Terms of Service", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.TOS")],
               pos=(0, -20), size=(460, 100), colour=BLUE, font=34, icon="document"),
        button("Privacy", "Privacy Policy", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.privacyPolicy")],
               pos=(0, -140), size=(460, 100), colour=BLUE, font=34, icon="shield"),
        # The name entry may be up already (a login without a name): its field takes the typing.
        button("Agree", "I AGREE", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.agreedTerms"),
                                    call("InputField.focus", target=f"{C}/NamePanel/Card/Field")],
               pos=(0, -310), size=(420, 130), colour=GREEN, font=52, icon="check"),
    ], size=(640, 900), title_colour=GOLD)


def name_panel():
    field = obj("Field", rect((0.5, 0.5), (0, 70), (500, 110)), beh("Panel", colour="#ffffff", cornerRadius=20),
                beh("InputField", placeholder="Your name", fontSize=44, characterLimit=16, autoFocus=True,
                    onSubmit=[call("mainMenuManager.submitNameButton")]))
    return card("NamePanel", "CHOOSE A NAME", [
        image("Icon", "user", pos=(0, 210), size=(90, 90), colour=GOLD),
        label("Hint", "Shown on the leaderboard", pos=(0, 130), size=(540, 50), font=30, colour="#ffffffcc"),
        field | {"behaviours": [rect((0.5, 0.5), (0, 40), (500, 110))] + field["behaviours"][1:]},
        button("Submit", "OK", [call("uiClickSound.uiButton_Sound"), call("mainMenuManager.submitNameButton")],
               pos=(0, -110), size=(360, 120), colour=GREEN, font=52, icon="check"),
        button("Later", "LATER", [call("uiClickSound.uiButton_Sound"), hide("NamePanel")], pos=(0, -250),
               size=(300, 100), colour=GREY, font=36),
    ], size=(620, 760), title_font=42)   # one line: the title would wrap over the icon at 50


def notice(name, children, colour, y=440):
    """A short notice over the top of the screen; it goes by itself and blocks nothing."""
    return obj(name, rect((0.5, 0.5), (0, y), (560, 130)), beh("Panel", colour=colour, cornerRadius=28),
               beh("UiAnimator", playOnShow="open", clips=[{"trigger": "open", "tweens": [
                   {"kind": "move", "offsetFrom": [0, 60, 0], "offsetTo": [0, 0, 0], "duration": 0.2},
                   {"kind": "fade", "alphaFrom": 0, "alphaTo": 1, "duration": 0.2}]}]),
               active=False, children=children)


def name_error_notice():
    # The picture on the first child says which error: set by the menu.
    return notice("NameErrorPanel", [image("Picture", "name_empty", size=(540, 110))], "#c0392b")


def alert_notice():
    return notice("AlertPanel", [image("Icon", "check", (0, 0.5), (70, 0), (70, 70)),
                                 label("Caption", "Name registered!", (0.5, 0.5), (40, 0), (420, 70), font=38,
                                       bold=True)], "#1e9e63")


def warning_panel():
    report = label("Report", "", pos=(0, -35), size=(540, 100), font=32)
    return card("WarningPanel", "ONLINE", [
        image("Icon", "shield", pos=(0, 72), size=(80, 80), colour=GOLD),
        report,
        # The online-wait indicator of the failed request goes with the notice.
        button("Ok", "OK", [call("uiClickSound.uiButton_Sound"), hide("WarningPanel"),
                            call("ActiveSwitch.hide", target=f"{C}/OnlineWait")], pos=(0, -150),
               size=(280, 110)),
    ], size=(620, 480), title_colour=GOLD)


def save_notice():
    """Progress can't be saved (the store says why); over every other panel."""
    return card("SaveNotice", "NOT SAVED", [
        image("Icon", "document", pos=(0, 72), size=(80, 80), colour="#e5383b"),
        label("Report", "", pos=(0, -35), size=(540, 110), font=32),
        button("Ok", "OK", [call("uiClickSound.uiButton_Sound"), hide("SaveNotice")], pos=(0, -150), size=(280, 110)),
    ], size=(620, 480), title_colour="#e5383b")


def online_wait():
    ring = obj("Ring", rect((0.5, 0.5), (0, 40), (140, 140)), beh("Image", sprite="ring", colour=GOLD),
               beh("UiAnimator", playOnShow="spin", clips=[{"trigger": "spin", "tweens": [
                   {"kind": "pulse", "amount": 1.25, "duration": 0.8, "loop": True}]}]))
    return obj("OnlineWait", fill(raycast=True), beh("Panel", colour="#0b102099", cornerRadius=0), beh("ActiveSwitch"),
               active=False,
               children=[ring, label("Caption", "Connecting...", pos=(0, -90), size=(500, 70), font=40, bold=True)])


def loading_panel():
    return obj("LoadingPanel", fill(raycast=True), beh("Image", sprite="gradient", colour="#16263f"), active=False,
               children=[image("Tyre", "tyre", pos=(0, 120), size=(200, 200)),
                         label("Caption", "Loading...", pos=(0, -60), size=(600, 100), font=56, bold=True)])


# --- the scene -----------------------------------------------------------------------------

def menu_fields():
    return dict(
        scoreboard_Template=tmpl("scoreboard_row"),
        contentHolder=p("LeaderboardPanel/Card/Rows"),
        settingsPanel_Object=p("SettingsPanel"),
        dailyRewardsPanel_Object=p("DailyRewardsPanel"),
        quitPanel_Object=p("QuitPanel"),
        loadingpanel_Object=p("LoadingPanel"),
        Leaderboardpanel_Object=p("LeaderboardPanel"),
        loadingWebSearches_Object=p("OnlineWait"),
        warningPanel_Object=p("WarningPanel"),
        inputNamePanel_Object=p("NamePanel"),
        AlertPanel_Object=p("AlertPanel"),
        nameErrorPanel_Object=p("NameErrorPanel"),
        termsConditionPanel_Object=p("TermsPanel"),
        env_panel=p("EnvPanel"),
        totalCoins_text=p("CoinBank/Amount"),
        HighScore_text=p("Best/Score"),
        error_text=p("WarningPanel/Card/Report"),
        leaderBoard_Button=p("Leaderboard"),
        reload_Button=p("Reload"),
        hero_Object=p("Hero"),
        name_inputField=p("NamePanel/Card/Field"),
        emptyFieldError_Sprite="name_empty",
        DuplicateNameError_Sprite="name_taken",
        shortNameError_Sprite="name_short",
    )


def menu_canvas():
    backdrop = obj("Backdrop", fill(raycast=True), beh("Image", sprite="gradient", colour="#1d3557"))
    return with_shortcuts(obj(C, beh("Canvas"), children=[
        backdrop, *hero(), *top_bar(), play_button(), reload_button(), *menu_buttons(), *links(),
        catalogue_panel(),
        comes_and_goes(settings.settings_panel()),
        comes_and_goes(garage.garage_panel()),
        comes_and_goes(rewards.daily_rewards_panel()),
        # The terms over the name entry: a login without a name opens the entry under them.
        leaderboard_panel(), quit_panel(), name_panel(), terms_panel(),
        online_wait(), warning_panel(), name_error_notice(), alert_notice(), save_notice(), loading_panel(),
    ]), SHORTCUTS)


def menu_scene():
    rewards_button = f"{C}/Rewards"
    return {"objects": [
        build.copy("prefsManager"), build.copy("gameManager"), build.copy("coinsManager"),
        build.copy("AudioManager"), build.copy("bgMusicManager"), build.copy("adsManager"),
        build.copy("garage"), build.copy("missions"),
        obj("MainMenu", beh("mainMenuManager", **menu_fields()), beh("uiClickSound")),
        garage.garage_manager(f"{C}/Hero/Tyre"),
        obj("Backend", beh("backendManager", yourRank_text=p("LeaderboardPanel/Card/YourRank"),
                           weekButton_Image=p("LeaderboardPanel/Card/Week"),
                           allTimeButton_Image=p("LeaderboardPanel/Card/AllTime"),
                           chosenColour=GOLD, otherColour=GREY, boardPage_Object=p("LeaderboardPanel/Card/Page"))),
        catalogue(),
        platform_warmup(),
        rewards.daily_rewards_manager(f"{C}/DailyRewardsPanel", f"{rewards_button}/Badge", f"{rewards_button}/Glow",
                                      f"{rewards_button}/Countdown"),
        menu_canvas(),
        obj("SaveWatch", beh("saveNotice", panel=p("SaveNotice"), report_text=p("SaveNotice/Card/Report"))),
    ]}


def main():
    if len(sys.argv) > 2:
        sys.exit("usage: gen_menu.py [OUT]")
    if len(sys.argv) == 2:
        build.ASSETS = Path(sys.argv[1]).resolve()
    build.write("templates/scoreboard_row.json", scoreboard_row())
    build.write("scenes/menu.json", menu_scene())


if __name__ == "__main__":
    main()
