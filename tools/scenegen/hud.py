"""The game scene's interface: the in-game panel, its gauges and every panel of a run."""

from build import beh, button, call, fill, image, label, obj, panel, rect, with_shortcuts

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


def in_game_panel():
    return obj("InGamePanel", fill(), children=[
        button("Pause", None, [call("uiManager.PauseGame")], (0, 1), (80, -80), (110, 110), colour="#00000066",
               icon=None, extra=()) | {"children": [image("Icon", "pause", size=(60, 60))]},
        label("Score", "Score: 0", (0.5, 1), (0, -70), (420, 70), font=46, bold=True),
        obj("Coins", rect((1, 1), (-120, -80), (200, 90)), beh("Panel", colour="#00000055", cornerRadius=45),
            beh("UiAnimator", clips=[{"trigger": "pick", "tweens": [{"kind": "pulse", "amount": 1.25, "duration": 0.18}]}]),
            children=[image("Icon", "coin", (0, 0.5), (45, 0), (64, 64)),
                      label("Amount", "0", (1, 0.5), (-70, 0), (110, 70), font=44, bold=True, align="right")]),
        label("HighScoreBadge", "NEW HIGH SCORE!", (0.5, 1), (0, -140), (520, 60), font=36, bold=True,
              colour=GOLD, active=False),
        # Battery gauge down the left edge.
        obj("Battery", rect((0, 0.5), (60, 120), (70, 360)), beh("Panel", colour="#00000066", cornerRadius=20),
            children=[image("Fill", "rounded", (0.5, 0.5), (0, -10), (46, 310), colour=GREEN, fillMethod="vertical"),
                      image("Icon", "battery", (0.5, 0), (0, -50), (64, 64))]),
        obj("LowBattery", rect((0.5, 0.5), (0, 260), (560, 80)),
            beh("UiAnimator", playOnShow="blink", clips=[{"trigger": "blink", "tweens": [
                {"kind": "fade", "alphaFrom": 1, "alphaTo": 0.25, "duration": 0.45, "loop": True}]}]),
            beh("Text", text="LOW BATTERY - GRAB ONE!", fontSize=40, bold=True, colour=RED), active=False),
        obj("Magnet", rect((0, 1), (80, -220), (96, 96)), active=False, children=[
            image("Ring", "ring", size=(96, 96), colour="#ffffff55"),
            image("Gauge", "ring", size=(96, 96), colour=RED, fillMethod="radial"),
            image("Icon", "magnet", size=(56, 56))]),
        obj("Coin2x", rect((0, 1), (80, -330), (96, 96)), active=False, children=[
            image("Ring", "ring", size=(96, 96), colour="#ffffff55"),
            image("Gauge", "ring", size=(96, 96), colour="#7b2ff7", fillMethod="radial"),
            image("Icon", "coin2x", size=(56, 56))]),
        # Speed meter in the bottom-right corner: a half-dial bar and a needle.
        obj("SpeedMeter", rect((1, 0), (-150, 130), (240, 240)), children=[
            image("Dial", "gauge", size=(240, 240), colour="#ffffffcc"),
            image("Bar", "gauge", size=(240, 240), colour="#ff6b35", fillMethod="radial", fillOrigin="left",
                  fillArc=180),
            image("Needle", "needle", size=(200, 200), rotation=90),
            label("Unit", "SPEED", (0.5, 0.5), (0, -50), (200, 40), font=26, bold=True)]),
    ])


def speed_fx():
    streaks = []
    for i, (x, y, h) in enumerate([(0.04, 0.7, 260), (0.96, 0.62, 300), (0.08, 0.35, 220), (0.93, 0.3, 240),
                                   (0.15, 0.85, 180), (0.86, 0.86, 200)]):
        streaks.append(obj(f"Streak{i}", rect((x, y), (0, 0), (8, h)), beh("Image", sprite="pill", colour="#ffffff88"),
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
    ])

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
    warning = card("WarningPanel", "NOT ENOUGH COINS", [
        label("Hint", "A revive costs 1000 coins", pos=(0, 20), size=(540, 60), font=34),
        button("Ok", "OK", [call("ActiveSwitch.hide", target=f"{C}/WarningPanel")], pos=(0, -110), size=(260, 110)),
    ], size=(620, 420), title_colour=GOLD)
    congrats = card("CongratsPanel", "UNLOCKED!", [
        image("Star", "trophy", pos=(0, 130), size=(160, 160), colour=GOLD),
        label("Hint", "A new environment is yours:", pos=(0, 10), size=(540, 60), font=34),
        label("EnvName", "", pos=(0, -60), size=(540, 80), font=56, bold=True, colour=GOLD),
        button("Continue", "CONTINUE", [call("uiManager.HideCongoPanel")], pos=(0, -220), size=(400, 120)),
    ], title_colour=GOLD)

    def game_over(name, title, colour):
        return card(name, title, [
            label("NewRecord", "NEW RECORD!", pos=(0, 170), size=(500, 70), font=44, bold=True, colour=GOLD, active=False)
            if name == "GameOverPanel" else obj("Spacer"),
            button("Retry", "RETRY", [call("uiManager.retryLevel_OnGameOver")], pos=(0, 20), size=(440, 130), colour=GREEN, icon="retry"),
            button("Menu", "MAIN MENU", [call("uiManager.mainMenu")], pos=(0, -130), size=(440, 120), colour=GREY, icon="home"),
        ], title_colour=colour)

    tutorial = card("TutorialPanel", "HOW TO ROLL", [
        label("Line1", "Swipe left or right (or A / D)", pos=(0, 170), size=(560, 60), font=34),
        label("Line2", "to switch lanes", pos=(0, 120), size=(560, 60), font=34),
        label("Line3", "Dodge the obstacles", pos=(0, 40), size=(560, 60), font=34),
        label("Line4", "Grab batteries before yours runs flat", pos=(0, -10), size=(560, 60), font=30, colour=GREEN),
        label("Line5", "Coins, magnets and x2 boost your bank", pos=(0, -60), size=(560, 60), font=30, colour=GOLD),
        button("GotIt", "GOT IT", [call("uiManager.tutorialDone"), call("Tyre3.tyreMoveNow")], pos=(0, -220),
               size=(380, 120)),
    ], active=True)
    # A see-through button over the whole screen: its panel is its look, a light dimmer.
    tap = obj("TapToStart", fill(), beh("Panel", colour="#0b102040", cornerRadius=0),
              beh("Button", onClick=[call("uiManager.StartGame"), call("ActiveSwitch.hide", target=f"{C}/TapToStart")]),
              beh("ActiveSwitch"), active=False, children=[
                  obj("Prompt", rect((0.5, 0.5), (0, 160), (600, 100)), beh("Text", text="TAP TO START", fontSize=64, bold=True),
                      beh("UiAnimator", playOnShow="pulse", clips=[{"trigger": "pulse", "tweens": [
                          {"kind": "pulse", "amount": 1.12, "duration": 0.9, "loop": True}]}]))])
    loading = obj("LoadingPanel", fill(raycast=True), beh("Panel", colour="#0b1020", cornerRadius=0), active=False,
                  children=[label("Caption", "Loading...", size=(600, 100), font=56, bold=True)])

    return with_shortcuts(obj(C, beh("Canvas"), children=[
        speed_fx(), in_game_panel(), tap, tutorial, pause,
        confirm("RestartConfirm", "RESTART?", "uiManager.restartLevel", "uiManager.restartWarningpanel"),
        confirm("MenuConfirm", "MAIN MENU?", "uiManager.mainMenu", "uiManager.mainmenuWarningPanel"),
        confirm("QuitConfirm", "QUIT ROLLWAY?", "uiManager.exitGame", "uiManager.quitPanel"),
        revive, warning | {"behaviours": warning["behaviours"] + [beh("ActiveSwitch")]}, congrats,
        game_over("GameOverPanel", "GAME OVER", RED), game_over("BatteryOverPanel", "OUT OF BATTERY", GOLD),
        loading]), SHORTCUTS)


def ui_fields():
    """The uiManager fields that name the canvas's objects."""
    p = lambda path: {"object": f"{C}/{path}"}
    return dict(
        taptostartText=p("TapToStart"),
        speedFx_template=p("SpeedFx"),
        coinCanvas_anim=p("InGamePanel/Coins"),
        revive_Button=p("RevivePanel/Card/Video"),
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
        speedMeter_FillImage=p("InGamePanel/SpeedMeter/Bar"),
        speedMeter_NeedleImage=p("InGamePanel/SpeedMeter/Needle"),
        whiteNeedle_sprite="needle",
        redNeedle_sprite="needleRed",
        Score_Text=p("InGamePanel/Score"),
        inGameCoins_Text=p("InGamePanel/Coins/Amount"),
        congratulationsPanel_EnvName_text=p("CongratsPanel/Card/EnvName"),
    )


def ability_fields():
    p = lambda path: {"object": f"{C}/{path}"}
    return dict(
        magnetUI_Object=p("InGamePanel/Magnet"), magnet_fillImage=p("InGamePanel/Magnet/Gauge"),
        coin2xUI_Object=p("InGamePanel/Coin2x"), coin2x_fillImage=p("InGamePanel/Coin2x/Gauge"),
        fuel_fillImage=p("InGamePanel/Battery/Fill"), lowFuelAlert_Object=p("InGamePanel/LowBattery"))
