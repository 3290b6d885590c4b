#!/usr/bin/env python3
"""Writes a small menu scene for the daily rewards tests (tests/scenario/rig/rewards): the
calendar panel and its controller from rewards.py, a coin bank and a daily rewards button
with its badge, glow and countdown, and nothing else of the menu."""

import json
from pathlib import Path

import rewards
from build import beh, button, call, fill, image, label, obj, rect, ref

RIG = Path(__file__).resolve().parents[2] / "tests" / "scenario" / "rig" / "rewards"
C = "MenuCanvas"


def rig_scene():
    canvas = obj(C, beh("Canvas"), children=[
        obj("Backdrop", fill(), beh("Image", sprite="gradient", colour="#1d3557")),
        obj("CoinBank", rect((1, 1), (-150, -80), (240, 90)), beh("Panel", colour="#00000055", cornerRadius=40),
            children=[image("Icon", "coin", (0, 0.5), (45, 0), (60, 60)),
                      label("Amount", "0", (1, 0.5), (-80, 0), (140, 70), font=44, bold=True, align="right")]),
        rewards.ready_glow("RewardsGlow", (0, 0), (140, 300), (240, 240)),
        button("RewardsButton", None, [call("mainMenuManager.dailyRewardsPanel"), call("uiClickSound.uiButton_Sound")],
               (0, 0), (140, 300), (150, 150), colour="#7b2ff7")
        | {"children": [image("Icon", "gift", size=(96, 96)), rewards.ready_badge()]},
        label("RewardsTimer", "", (0, 0), (140, 200), (260, 50), font=30, bold=True, colour="#ffc933"),
        rewards.daily_rewards_panel(),
    ])
    menu = obj("MainMenu", beh("mainMenuManager", totalCoins_text=ref(f"{C}/CoinBank/Amount"),
                                dailyRewardsPanel_Object=ref(f"{C}/DailyRewardsPanel")))
    manager = rewards.daily_rewards_manager(f"{C}/DailyRewardsPanel", f"{C}/RewardsButton/RedDot",
                                            f"{C}/RewardsGlow", f"{C}/RewardsTimer")
    return {"objects": [obj("prefsManager", beh("prefsManager")), obj("coinsManager", beh("coinsManager")),
                        obj("UiSounds", beh("uiClickSound")), menu, canvas, manager]}


def main():
    path = RIG / "scenes" / "menu.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(rig_scene(), indent=1) + "\n")
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
