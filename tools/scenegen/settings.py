"""The menu's settings panel: music, sound effects and vibration, each a row with its
picture, its name and a toggle whose picture follows the setting. The menu builder places
`settings_panel()` under its canvas "MenuCanvas"; the panel's `soundSettingManager` names
its toggles by their paths there."""

from build import beh, button, call, fill, image, label, obj, panel, rect
from hud import CARD, DIM, GREY

CANVAS = "MenuCanvas"
PANEL = "SettingsPanel"
PATH = f"{CANVAS}/{PANEL}"

# (row name, picture, caption, the toggle's hook, the manager field that names the toggle)
ROWS = [
    ("Music", "music", "MUSIC", "MusicToggle", "music_Button"),
    ("Effects", "sound", "SOUND EFFECTS", "SfxToggle", "sfx_Button"),
    ("Vibration", "vibrate", "VIBRATION", "VibrationToggle", "vibration_Button"),
]
ROW_HEIGHT = 150
TOGGLE = (160, 100)   # a thumb-sized target


def toggle_row(index, name, picture, caption, hook):
    y = 140 - index * ROW_HEIGHT
    # The toggle's picture is its look; soundSettingManager swaps it between on and off.
    toggle = obj("Toggle", rect((0.5, 0.5), (195, 0), TOGGLE), beh("Image", sprite="toggleOn"),
                 beh("Button", onClick=[call(f"soundSettingManager.{hook}", target=PATH)]))
    return obj(name, rect((0.5, 0.5), (0, y), (580, 130)), beh("Panel", colour="#ffffff12", cornerRadius=24), children=[
        image("Icon", picture, (0.5, 0.5), (-230, 0), (76, 76)),
        label("Caption", caption, (0.5, 0.5), (-35, 0), (290, 70), font=32, bold=True, align="left"),
        toggle,
    ])


def settings_panel():
    """The panel, hidden until the menu's settings button opens it."""
    rows = [toggle_row(i, name, picture, caption, hook) for i, (name, picture, caption, hook, _) in enumerate(ROWS)]
    manager = beh("soundSettingManager", onState_Toggle="toggleOn", offState_Toggle="toggleOff",
                  **{field: {"object": f"{PATH}/Card/{name}/Toggle"} for name, _, _, _, field in ROWS})
    close = button("Close", None, [call("mainMenuManager.settingsPanel")], anchor=(1, 1), pos=(-70, -70),
                   size=(100, 100), colour=GREY) | {"children": [image("Icon", "close", size=(56, 56))]}
    card = panel("Card", CARD, size=(640, 760), children=[
        label("Title", "SETTINGS", (0.5, 1), (0, -80), (440, 90), font=56, bold=True),
        *rows,
        label("Hint", "Your choices are kept for next time", (0.5, 0), (0, 80), (560, 50), font=28,
              colour="#ffffffaa"),
        close,
    ])
    # A full-screen dimmer: it takes the touches meant for the menu behind it.
    return obj(PANEL, fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), manager, active=False,
               children=[card])


def preview(folder):
    """Writes an asset folder whose menu scene shows the panel open over a plain backdrop,
    for its picture: `settings.py --preview DIR`, then
    `xvfb-run -a rollway --assets DIR --scene 1 --screenshot docs/settings.png`."""
    import json
    import shutil
    from pathlib import Path

    from build import ASSETS, copy

    out = Path(folder)
    shutil.copytree(ASSETS / "templates", out / "templates", dirs_exist_ok=True)
    shown = settings_panel()
    shown["active"] = True
    # The close control's hook belongs to the menu, which this picture leaves out.
    for child in shown["children"][0]["children"]:
        if child["name"] == "Close":
            child["behaviours"][2]["fields"]["onClick"] = []
    scene = {"objects": [copy("prefsManager"), copy("gameManager"), copy("coinsManager"), copy("AudioManager"),
                         copy("bgMusicManager"),
                         obj(CANVAS, beh("Canvas"), children=[
                             obj("Backdrop", fill(), beh("Image", sprite="gradient", colour="#1d3557")),
                             shown])]}
    (out / "scenes").mkdir(parents=True, exist_ok=True)
    (out / "scenes" / "menu.json").write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    import sys

    if len(sys.argv) != 3 or sys.argv[1] != "--preview":
        sys.exit("usage: settings.py --preview DIR")
    preview(sys.argv[2])
