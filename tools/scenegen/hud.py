"""The game scene's interface: the in-game panel, its gauges and every panel of a run."""

from build import beh, button, call, fill, image, label, obj, panel, rect, with_shortcuts
from missions import mission_board

GREEN, RED, BLUE, GREY, GOLD = "#2ec27e", "#e5383b", "#3a86ff", "#5c6370", "#ffc933"
DIM = "#0b1020cc"
CARD = "#1d2333f2"
C = "GameCanvas"

# The buttons the desktop's keys and a gamepad press (build.with_shortcuts): Escape (or the
# pad's east button) pauses and resumes and backs out of a panel, the pad's south button
# taps to start and confirms, Start pauses and resumes, and the run pauses when the window
# loses focus.
SHORTCUTS = {
    "InGamePanel/Pause": ["back", "pause", "focus-lost"],
    "PausePanel/Card/Resume": ["back", "pause", "confirm"],
    "RestartConfirm/Card/No": ["back"],
    "MenuConfirm/Card/No": ["back"],
    "QuitConfirm/Card/No": ["back"],
    "TapToStart": ["confirm"],
    "TutorialPanel/Card/GotIt": ["confirm"],
    "RevivePanel/Card/Video": ["confirm"],
    "RevivePanel/Card/Decline": ["back"],
    "WarningPanel/Card/Ok": ["confirm", "back"],
    "SaveNotice/Card/Ok": ["confirm", "back"],
    "CongratsPanel/Card/Continue": ["confirm", "back"],
    "GameOverPanel/Card/Retry": ["confirm"],
    "GameOverPanel/Card/Menu": ["back"],
    "BatteryOverPanel/Card/Retry": ["confirm"],
    "BatteryOverPanel/Card/Menu": ["back"],
}


def card(name, title, children, size=(600, 760), active=False, title_colour="#ffffff"):
    """A full-screen dimmer with a centred card: the shape of every run panel."""
    kids = [label("Title", title, (0.5, 1), (0, -80), (560, 90), font=56, bold=True, colour=title_colour)] + children
    return obj(name, fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=active,
               children=[panel("Card", CARD, size=size, children=kids)])


PLATE = "#0b1020a8"   # behind every in-run control: text and gauges read on snow and sand


def plate(name, anchor, pos, size, children, colour=PLATE, radius=22, extra=(), active=None):
    """A dark rounded backing plate holding a control."""
    return obj(name, rect(anchor, pos, size), beh("Panel", colour=colour, cornerRadius=radius), *extra,
               children=children, active=active)


def power_ring(name, pos, colour, icon):
    """A power-up's timer: a ring that empties round its icon, on a round plate."""
    return plate(name, (0, 1), pos, (96, 96), radius=48, active=False, children=[
        image("Ring", "ring", size=(88, 88), colour="#ffffff55"),
        image("Gauge", "ring", size=(88, 88), colour=colour, fillMethod="radial"),
        image("Icon", icon, size=(52, 52))])


def in_game_panel():
    """The controls of a run, laid out so that none covers another at any score up to
    9,999,999 (a test checks the shipped scene): pause, then the power-up rings and the
    battery down the left; the score, the coin counter and the high-score badge along the
    top; the low-battery alert below them; the speed meter in the bottom-right corner."""
    return obj("InGamePanel", fill(), children=[
        button("Pause", None, [call("uiManager.PauseGame")], (0, 1), (68, -68), (96, 96), colour=PLATE,
               icon=None, extra=()) | {"children": [image("Icon", "pause", size=(54, 54))]},
        # The missions' score multiplier, beside pause.
        plate("Multiplier", (0, 1), (182, -68), (112, 64), radius=32, children=[
            obj("Label", fill(), beh("Text", text="x1", fontSize=36, bold=True, colour=GOLD, shadow=True, wrap=False))]),
        plate("Score", (1, 1), (-220, -62), (400, 84), [
            obj("Label", fill(), beh("Text", text="Score: 0", fontSize=44, bold=True, shadow=True, wrap=False))]),
        plate("Coins", (1, 1), (-150, -152), (260, 72), radius=36, children=[
            # A coin's "pick" pulses the icon, inside the plate.
            obj("Icon", rect((0, 0.5), (40, 0), (56, 56)), beh("Image", sprite="coin"),
                beh("UiAnimator", clips=[{"trigger": "pick", "tweens": [
                    {"kind": "pulse", "amount": 1.35, "duration": 0.18}]}])),
            obj("Amount", rect((0, 0), (35, 0), (-110, 0), anchor_max=(1, 1)),
                beh("Text", text="0", fontSize=40, bold=True, alignment="right", shadow=True, wrap=False))]),
        # After a revive, the coins the stop banked fly off the counter into the bank.
        # It starts beside the counter (clear of the badge below it) and rises away as it fades.
        obj("Banked", rect((1, 1), (-430, -152), (250, 56)), beh("Panel", colour=PLATE, cornerRadius=28),
            beh("Text", text="", fontSize=32, bold=True, colour=GOLD, shadow=True, wrap=False),
            beh("UiAnimator", playOnShow="fly", clips=[{"trigger": "fly", "tweens": [
                {"kind": "move", "offsetFrom": [-20, 0, 0], "offsetTo": [150, 60, 0], "duration": 1.4, "ease": "inQuad"},
                {"kind": "fade", "alphaFrom": 1, "alphaTo": 0, "duration": 0.5, "delay": 0.9, "ease": "linear"}]}]),
            active=False),
        # Up once a run beats a best: a flourish, then it fades after a few seconds.
        plate("HighScoreBadge", (0.5, 1), (0, -224), (340, 56), radius=28, active=False,
              extra=(beh("UiAnimator", playOnShow="flourish", clips=[{"trigger": "flourish", "tweens": [
                  {"kind": "scale", "scaleFrom": 0.4, "scaleTo": 1, "duration": 0.35, "ease": "outBack"},
                  {"kind": "pulse", "amount": 1.12, "duration": 0.5, "delay": 0.4},
                  {"kind": "fade", "alphaFrom": 1, "alphaTo": 0, "duration": 0.6, "delay": 3.0, "ease": "linear"}]}]),),
              children=[
            obj("Label", fill(), beh("Text", text="NEW HIGH SCORE!", fontSize=32, bold=True, colour=GOLD, wrap=False))]),
        power_ring("Magnet", (68, -184), RED, "magnet"),
        power_ring("Coin2x", (68, -296), "#7b2ff7", "coin2x"),
        # Battery gauge down the left edge, its icon under the bar.
        plate("Battery", (0, 0.5), (64, 40), (80, 440), radius=24, children=[
            image("Fill", "rounded", (0.5, 0.5), (0, 30), (48, 360), colour=GREEN, fillMethod="vertical"),
            image("Icon", "battery", (0.5, 0), (0, 40), (56, 56))]),
        plate("LowBattery", (0.5, 1), (0, -310), (440, 60), colour=RED, radius=30, active=False,
              extra=(beh("UiAnimator", playOnShow="blink", clips=[{"trigger": "blink", "tweens": [
                  {"kind": "fade", "alphaFrom": 1, "alphaTo": 0.35, "duration": 0.45, "loop": True}]}]),),
              children=[obj("Label", fill(), beh("Text", text="LOW BATTERY - GRAB ONE!", fontSize=30, bold=True,
                                                  wrap=False))]),
        # Speed meter in the bottom-right corner: a half-dial bar and a needle on a plate.
        obj("SpeedMeter", rect((1, 0), (-140, 140), (240, 240)), children=[
            obj("Plate", rect((0.5, 0.5), (0, 15), (250, 200)), beh("Panel", colour=PLATE, cornerRadius=40)),
            image("Dial", "gauge", size=(240, 240), colour="#ffffffcc"),
            image("Bar", "gauge", size=(240, 240), colour="#ff6b35", fillMethod="radial", fillOrigin="left",
                  fillArc=180),
            image("Needle", "needle", size=(200, 200), rotation=90),
            label("Unit", "SPEED", (0.5, 0.5), (0, -50), (200, 40), font=26, bold=True)]),
    ])


# Speed streaks: (x, y from the top, length). Thin and faint, only along the screen's edges
# (outside the battery gauge and the speed meter), each sweeping 180 units above and below its
# place; the HUD makes them bolder as the speed rises.
STREAKS = [(8, 330, 160), (10, 900, 200), (6, 1060, 120), (712, 420, 200), (709, 700, 160), (714, 880, 120)]


def speed_fx():
    """Drawn before the in-game panel, so it stays behind the controls."""
    streaks = []
    for i, (x, y, h) in enumerate(STREAKS):
        streaks.append(obj(f"Streak{i}", rect((x / 720, 1 - y / 1280), (0, 0), (4, h)),
                           beh("Image", sprite="pill", colour="#ffffff30"),
                           beh("UiAnimator", playOnShow="rush", clips=[{"trigger": "rush", "tweens": [
                               {"kind": "move", "offsetFrom": [0, 180, 0], "offsetTo": [0, -180, 0],
                                "duration": 0.35 + 0.05 * i, "loop": True, "ease": "linear"}]}])))
    return obj("SpeedFx", fill(), active=False, children=streaks)


def hud_canvas():
    pause = card("PausePanel", "PAUSED", [
        button("Resume", "RESUME", [call("uiManager.PauseGame")], pos=(0, 150), size=(440, 120), colour=GREEN, icon="play"),
        button("Restart", "RESTART", [call("uiManager.restartWarningpanel")], pos=(0, 10), size=(440, 110), colour=BLUE, icon="retry"),
        button("Menu", "MAIN MENU", [call("uiManager.mainmenuWarningPanel")], pos=(0, -120), size=(440, 110), colour=GREY, icon="home"),
        button("Quit", "QUIT", [call("uiManager.quitPanel")], pos=(0, -250), size=(440, 110), colour=RED, icon="power"),
        mission_board(f"{C}/PausePanel/Card", (0, -385)),
    ], size=(600, 940))

    def confirm(name, question, yes, toggle):
        return card(name, question, [
            button("Yes", "YES", [call(yes)], pos=(-130, -60), size=(220, 110), colour=RED),
            button("No", "NO", [call(toggle)], pos=(130, -60), size=(220, 110), colour=GREY),
        ], size=(600, 380))

    revive = card("RevivePanel", "REVIVE?", [
        label("Hint", "Keep rolling from where you stopped", pos=(0, 170), size=(540, 60), font=32),
        button("Video", "WATCH VIDEO", [call("uiManager.reviveButton")], pos=(0, 40), size=(460, 120), colour=BLUE, icon="video"),
        button("Coins", "1000 COINS", [call("AbilityManager.reviveTyre", False)], pos=(0, -100), size=(460, 120),
               colour=GOLD, icon="coin"),
        button("Decline", "NO THANKS", [call("uiManager.deactive_revivePanel")], pos=(0, -250), size=(340, 100), colour=GREY, font=36),
    ])
    # It fades in over 0.3 s; its controls stay where they are, so a tap as it comes lands.
    revive["behaviours"].append(beh("UiAnimator", playOnShow="enter", clips=[{"trigger": "enter", "tweens": [
        {"kind": "fade", "alphaFrom": 0, "alphaTo": 1, "duration": 0.3}]}]))
    warning = card("WarningPanel", "NOT ENOUGH COINS", [
        label("Hint", "A revive costs 1000 coins", pos=(0, 45), size=(540, 56), font=34),
        obj("Balance", rect((0.5, 0.5), (0, -20), (540, 56)),
            beh("Text", text="", fontSize=34, bold=True, colour=GOLD), beh("walletLabel", format="You have {coins} coins")),
        button("Ok", "OK", [call("ActiveSwitch.hide", target=f"{C}/WarningPanel")], pos=(0, -130), size=(260, 100)),
    ], size=(620, 440), title_colour=GOLD)
    congrats = card("CongratsPanel", "UNLOCKED!", [
        image("Star", "trophy", pos=(0, 130), size=(160, 160), colour=GOLD),
        label("Hint", "A new environment is yours:", pos=(0, 10), size=(540, 60), font=34),
        label("EnvName", "", pos=(0, -60), size=(540, 80), font=56, bold=True, colour=GOLD),
        button("Continue", "CONTINUE", [call("uiManager.HideCongoPanel")], pos=(0, -220), size=(400, 120)),
    ], title_colour=GOLD)

    def game_over(name, title, colour):
        """A game-over card: the run's score, the best and the coins banked (filled by
        runFigures as it opens), "new best" when it is, and the ways on."""
        def row(row_name, caption, y, value, icon=None):
            kids = [label("Caption", caption, (0, 0.5), (130, 0), (220, 50), font=30, colour="#c9d1e0", align="left")]
            if icon:
                kids.append(image("Icon", icon, (1, 0.5), (-230, 0), (44, 44)))
            kids.append(label("Value", value, (1, 0.5), (-110, 0), (180, 50), font=36, bold=True, align="right",
                              colour=GOLD if icon else "#ffffff"))
            return panel(row_name, "#ffffff14", pos=(0, y), size=(480, 64), radius=18, children=kids)

        card_path = f"{C}/{name}/Card"
        figures = beh("runFigures", score_Text={"object": f"{card_path}/ScoreValue"},
                      best_Text={"object": f"{card_path}/Best/Value"}, coins_Text={"object": f"{card_path}/Coins/Value"},
                      newBest_Object={"object": f"{card_path}/NewRecord"})
        shown = card(name, title, [
            label("NewRecord", "\u2605 NEW BEST \u2605", pos=(0, 215), size=(500, 60), font=40, bold=True, colour=GOLD,
                  active=False),
            label("ScoreCaption", "SCORE", pos=(0, 152), size=(300, 40), font=28, colour="#c9d1e0"),
            label("ScoreValue", "0", pos=(0, 100), size=(500, 80), font=64, bold=True),
            row("Best", "BEST", 25, "0"),
            row("Coins", "COINS BANKED", -50, "+0", icon="coin"),
            button("Retry", "RETRY", [call("uiManager.retryLevel_OnGameOver")], pos=(0, -165), size=(440, 120),
                   colour=GREEN, icon="retry"),
            button("Menu", "MAIN MENU", [call("uiManager.mainMenu")], pos=(0, -300), size=(440, 110), colour=GREY,
                   icon="home"),
            mission_board(card_path, (0, -450)),
        ], size=(600, 1080), title_colour=colour)
        shown["children"][0]["behaviours"].append(figures)
        return shown

    tutorial = card("TutorialPanel", "HOW TO ROLL", [
        label("Line1", "Swipe left or right", pos=(0, 185), size=(560, 60), font=34),
        label("Line2", "to switch lanes", pos=(0, 135), size=(560, 60), font=34),
        label("Keys", "(or press A / D or the arrows)", pos=(0, 90), size=(560, 44), font=26, colour="#c9d1e0",
              active=False),
        label("Line3", "Dodge the obstacles", pos=(0, 40), size=(560, 60), font=34),
        label("Line4", "Grab batteries before it runs flat", pos=(0, -10), size=(560, 60), font=30, colour=GREEN),
        label("Line5", "Coins, magnets and x2 boost your bank", pos=(0, -60), size=(560, 60), font=30, colour=GOLD),
        button("GotIt", "GOT IT", [call("uiManager.tutorialDone"), call("Tyre3.tyreMoveNow")], pos=(0, -220),
               size=(380, 120)),
    ], active=True)
    # A see-through button over the whole screen: its panel is its look, a light dimmer.
    tap = obj("TapToStart", fill(), beh("Panel", colour="#0b102040", cornerRadius=0),
              beh("Button", onClick=[call("uiManager.StartGame"), call("ActiveSwitch.hide", target=f"{C}/TapToStart")]),
              beh("ActiveSwitch"), active=False, children=[
                  # Sized so that its pulse stays clear of the battery gauge and the score.
                  obj("Prompt", rect((0.5, 0.5), (0, 160), (430, 100)), beh("Panel", colour=PLATE, cornerRadius=50),
                      beh("Text", text="TAP TO START", fontSize=56, bold=True, shadow=True, wrap=False),
                      beh("UiAnimator", playOnShow="pulse", clips=[{"trigger": "pulse", "tweens": [
                          {"kind": "pulse", "amount": 1.12, "duration": 0.9, "loop": True}]}]))])
    # Resuming from pause: 3, 2, 1 in the middle of the screen, the game held meanwhile.
    countdown = obj("ResumeCountdown", fill(), beh("Panel", colour="#0b102060", cornerRadius=0),
                    beh("resumeCountdown", seconds=3.0, label={"object": f"{C}/ResumeCountdown/Count"}),
                    children=[obj("Count", rect((0.5, 0.5), (0, 120), (260, 260)),
                                  beh("Panel", colour=PLATE, cornerRadius=130),
                                  beh("Text", text="3", fontSize=150, bold=True, shadow=True, wrap=False))])
    loading = obj("LoadingPanel", fill(raycast=True), beh("Panel", colour="#0b1020", cornerRadius=0), active=False,
                  children=[label("Caption", "Loading...", size=(600, 100), font=56, bold=True)])

    # A flat battery dims the picture over half a second before the revive panel comes.
    dimmer = obj("Dimmer", fill(), beh("Panel", colour="#05070dd0", cornerRadius=0),
                 beh("UiAnimator", playOnShow="dim", clips=[{"trigger": "dim", "tweens": [
                     {"kind": "fade", "alphaFrom": 0, "alphaTo": 1, "duration": 0.5, "ease": "linear"}]}]),
                 active=False)
    return with_shortcuts(obj(C, beh("Canvas"), children=[
        speed_fx(), in_game_panel(), dimmer, tap, tutorial, pause,
        confirm("RestartConfirm", "RESTART?", "uiManager.restartLevel", "uiManager.restartWarningpanel"),
        confirm("MenuConfirm", "MAIN MENU?", "uiManager.mainMenu", "uiManager.mainmenuWarningPanel"),
        confirm("QuitConfirm", "QUIT ROLLWAY?", "uiManager.exitGame", "uiManager.quitPanel"),
        revive, warning | {"behaviours": warning["behaviours"] + [beh("ActiveSwitch")]}, congrats,
        game_over("GameOverPanel", "GAME OVER", RED), game_over("BatteryOverPanel", "OUT OF BATTERY", GOLD),
        countdown, save_notice(), loading]), SHORTCUTS)


def save_notice():
    """Progress can't be saved (the store says why): over whatever the run shows."""
    shown = card("SaveNotice", "NOT SAVED", [
        image("Icon", "document", pos=(0, 60), size=(80, 80), colour=RED),
        label("Report", "", pos=(0, -40), size=(540, 110), font=32),
        button("Ok", "OK", [call("ActiveSwitch.hide", target=f"{C}/SaveNotice")], pos=(0, -165), size=(260, 100)),
    ], size=(620, 500), title_colour=RED)
    return shown | {"behaviours": shown["behaviours"] + [beh("ActiveSwitch")]}


def save_watch():
    """What shows the notice: always active, unlike the notice itself."""
    return obj("SaveWatch", beh("saveNotice", panel={"object": f"{C}/SaveNotice"},
                                report_text={"object": f"{C}/SaveNotice/Card/Report"}))


def ui_fields():
    """The uiManager fields that name the canvas's objects."""
    p = lambda path: {"object": f"{C}/{path}"}
    return dict(
        taptostartText=p("TapToStart"),
        speedFx_template=p("SpeedFx"),
        coinCanvas_anim=p("InGamePanel/Coins/Icon"),
        revive_Button=p("RevivePanel/Card/Video"),
        reviveTitle_Text=p("RevivePanel/Card/Title"),
        reviveHint_Text=p("RevivePanel/Card/Hint"),
        reviveVideo_Caption=p("RevivePanel/Card/Video/Caption"),
        crashTitle="REVIVE?", crashHint="Keep rolling from where you stopped",
        batteryTitle="BATTERY FLAT!", batteryHint="Revive with a full battery",
        videoCaption="WATCH VIDEO", videoUsedCaption="1 VIDEO A RUN",
        BatteryOverGameOverPanel=p("BatteryOverPanel"),
        gameOverPanel=p("GameOverPanel"),
        pauseGamePanel=p("PausePanel"),
        quitPanel_inGame=p("QuitConfirm"),
        restartWarningPanel_inGame=p("RestartConfirm"),
        mainmenuWarningPanel_inGame=p("MenuConfirm"),
        loadinPanel_inGame=p("LoadingPanel"),
        newRecordImage_Object=p("GameOverPanel/Card/NewRecord"),
        HighScoreText_Object=p("InGamePanel/HighScoreBadge"),
        Congratulations_Panel=p("CongratsPanel"),
        inGamePanel=p("InGamePanel"),
        GameCanvas={"object": C},
        revivePanel_Object=p("RevivePanel"),
        warningPanel_OBject=p("WarningPanel"),
        tutorialPanel_Object=p("TutorialPanel"),
        tutorialKeys_Object=p("TutorialPanel/Card/Keys"),
        speedMeter_FillImage=p("InGamePanel/SpeedMeter/Bar"),
        speedMeter_NeedleImage=p("InGamePanel/SpeedMeter/Needle"),
        whiteNeedle_sprite="needle",
        redNeedle_sprite="needleRed",
        Score_Text=p("InGamePanel/Score/Label"),
        inGameCoins_Text=p("InGamePanel/Coins/Amount"),
        banked_Object=p("InGamePanel/Banked"),
        banked_Text=p("InGamePanel/Banked"),
        bankedFormat="+{coins} banked",
        congratulationsPanel_EnvName_text=p("CongratsPanel/Card/EnvName"),
        gameOver_figures=p("GameOverPanel/Card"),
        batteryOver_figures=p("BatteryOverPanel/Card"),
    )


def ability_fields():
    p = lambda path: {"object": f"{C}/{path}"}
    return dict(
        magnetUI_Object=p("InGamePanel/Magnet"), magnet_fillImage=p("InGamePanel/Magnet/Gauge"),
        coin2xUI_Object=p("InGamePanel/Coin2x"), coin2x_fillImage=p("InGamePanel/Coin2x/Gauge"),
        fuel_fillImage=p("InGamePanel/Battery/Fill"), lowFuelAlert_Object=p("InGamePanel/LowBattery"))
