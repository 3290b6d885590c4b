"""The menu's daily rewards panel and its manager. A stand-in until the calendar lands: the
panel with its title and a close control, and a manager object without behaviour."""

from build import beh, button, call, fill, label, obj, panel


def daily_rewards_panel():
    card = panel("Card", "#1d2333f2", size=(640, 900), children=[
        label("Title", "DAILY REWARDS", (0.5, 1), (0, -80), (560, 90), font=52, bold=True),
        button("Close", "CLOSE", [call("mainMenuManager.dailyRewardsPanel")], (0.5, 0), (0, 100), (360, 110),
               colour="#5c6370"),
    ])
    return obj("DailyRewardsPanel", fill(raycast=True), beh("Panel", colour="#0b1020cc", cornerRadius=0),
               active=False, children=[card])


def daily_rewards_manager(panel, badge, glow, countdown):
    return obj("DailyRewards")
