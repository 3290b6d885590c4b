"""The menu's settings panel. A stand-in until the sound settings land: the panel with its
title and a close control."""

from build import beh, button, call, fill, label, obj, panel


def settings_panel():
    card = panel("Card", "#1d2333f2", size=(600, 700), children=[
        label("Title", "SETTINGS", (0.5, 1), (0, -80), (560, 90), font=52, bold=True),
        button("Close", "CLOSE", [call("mainMenuManager.settingsPanel")], (0.5, 0), (0, 100), (360, 110),
               colour="#5c6370"),
    ])
    return obj("SettingsPanel", fill(raycast=True), beh("Panel", colour="#0b1020cc", cornerRadius=0),
               active=False, children=[card])
