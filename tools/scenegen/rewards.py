"""The main menu's daily rewards: the calendar panel (seven day cards, the countdown and
the claim popup) and the object that carries its controller. The menu scene places the
panel under its canvas "MenuCanvas"; the day cards' pictures are drawn by
tools/spritegen/reward_cards.py."""

from build import beh, button, call, fill, image, label, obj, rect, ref

GOLD, GREEN, RED = "#ffc933", "#2ec27e", "#e5383b"
DIM = "#0b1020d9"
CARD = "#1d2333f7"
COINS = (20, 40, 60, 80, 100, 120, 250)

# The pictures of a day's three states (sprite names under assets/sprites/).
PICTURES = dict(
    preAvailableRewardSprite="reward_day_locked",
    availableRewardSprite="reward_day_ready",
    claimedRewardSprite="reward_day_claimed",
    day7PreAvailableRewardSprite="reward_day7_locked",
    day7AvailableRewardSprite="reward_day7_ready",
    day7ClaimedRewardSprite="reward_day7_claimed",
)

DAY_SIZE, DAY7_SIZE = (190, 236), (610, 200)   # the card pictures' proportions
GRID_X = (-210, 0, 210)
GRID_Y = (-395, -651)                           # from the card's top edge
DAY7_Y = -899


def open_animation():
    """The card grows in as the panel shows."""
    return beh("UiAnimator", playOnShow="open", unscaledTime=True, clips=[{"trigger": "open", "tweens": [
        {"kind": "scale", "scaleFrom": 0.9, "scaleTo": 1.0, "duration": 0.18, "ease": "outBack"},
        {"kind": "fade", "alphaFrom": 0.0, "alphaTo": 1.0, "duration": 0.15}]}])


def close_control(hook, name="Close"):
    """A round close button (100 units across) in the top-right corner of a card."""
    return obj(name, rect((1, 1), (-62, -62), (100, 100)), beh("Image", sprite="circle", colour="#ffffff1f"),
               beh("Button", onClick=[call(hook), call("uiClickSound.uiButton_Sound")]),
               children=[image("Icon", "close", size=(58, 58))])


def coin_amount(amount, font, icon):
    """A coin and the day's amount, centred together."""
    digits = len(str(amount))
    text_w = digits * font * 0.64
    total = icon + 8 + text_w
    left = -total / 2
    return obj("Reward", rect((0.5, 0), (0, 28), (total + 20, icon + 8)), children=[
        image("Coin", "coin", pos=(left + icon / 2, 0), size=(icon, icon)),
        label("Amount", str(amount), pos=(left + icon + 8 + text_w / 2, 0), size=(text_w + 12, icon + 8),
              font=font, bold=True),
    ])


def day_card(day, anchor_pos, size, sprite, caption, font, icon):
    """Day `day`'s button: its picture is its state; not interactable until the calendar
    makes it claimable."""
    return obj(f"Day{day}", rect((0.5, 1), anchor_pos, size), beh("Image", sprite=sprite),
               beh("Button", interactable=False, disabledColour="#ffffff", pressedColour="#d9d9d9",
                   onClick=[call(f"dailyRewardManager.day{day}ClaimButton"),
                            call("uiClickSound.rewardClaimed_Sound")]),
               children=[
                   label("Caption", caption, (0.5, 1), (0, -25 if day < 7 else -23), (size[0] - 16, 44), font=30,
                         bold=True),
                   coin_amount(COINS[day - 1], font, icon),
               ])


def claim_popup():
    """Shown after a claim, with the amount; COLLECT closes it (and after day 7 starts the
    calendar over)."""
    coin = obj("Coin", rect((0.5, 0.5), (0, 85), (160, 160)), beh("Image", sprite="coin"),
               beh("UiAnimator", playOnShow="pop", unscaledTime=True, clips=[{"trigger": "pop", "tweens": [
                   {"kind": "scale", "scaleFrom": 0.3, "scaleTo": 1.0, "duration": 0.35, "ease": "outBack"}]}]))
    burst = obj("Burst", rect((0.5, 0.5), (0, 85), (270, 270)), beh("Image", sprite="star", colour="#ffc93340"),
                beh("UiAnimator", playOnShow="glow", unscaledTime=True, clips=[{"trigger": "glow", "tweens": [
                    {"kind": "pulse", "amount": 1.12, "duration": 1.1, "loop": True}]}]))
    card = obj("Card", rect((0.5, 0.5), (0, 0), (560, 660), raycast=True),
               beh("Panel", colour=CARD, cornerRadius=36, outlineColour="#ffc93380", outlineWidth=4), open_animation(),
               children=[
                   label("Title", "REWARD CLAIMED!", (0.5, 1), (0, -70), (520, 70), font=46, bold=True, colour=GOLD),
                   burst, coin,
                   label("Amount", "0", (0.5, 0.5), (0, -70), (400, 110), font=96, bold=True, colour=GOLD),
                   label("Unit", "COINS ADDED TO YOUR BANK", (0.5, 0.5), (0, -140), (520, 50), font=28,
                         colour="#c9d1e8"),
                   button("Collect", "COLLECT", [call("dailyRewardManager.active_popupClaimedRewardPanel"),
                                                 call("uiClickSound.uiButton_Sound")],
                          (0.5, 0), (0, 95), (360, 110), colour=GREEN),
               ])
    return obj("ClaimedPopup", fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False,
               children=[card])


def daily_rewards_panel():
    """The calendar panel, hidden until the menu's daily rewards button opens it."""
    days = []
    for day in range(1, 7):
        row, col = divmod(day - 1, 3)
        days.append(day_card(day, (GRID_X[col], GRID_Y[row]), DAY_SIZE, PICTURES["preAvailableRewardSprite"],
                             f"DAY {day}", 34, 36))
    days.append(day_card(7, (0, DAY7_Y), DAY7_SIZE, PICTURES["day7PreAvailableRewardSprite"],
                         "DAY 7  -  GRAND PRIZE", 38, 40))
    # The countdown's pill: once it reads "Claim Reward!", a tap on it claims the ready day.
    timer = obj("Timer", rect((0.5, 1), (0, -222), (470, 96), raycast=True),
                beh("Panel", colour="#00000066", cornerRadius=42),
                beh("Button", interactable=False, onClick=[call("dailyRewardManager.claimReadyDay"),
                                                           call("uiClickSound.rewardClaimed_Sound")]),
                children=[obj("Text", fill(), beh("Text", text="", fontSize=40, bold=True, colour=GOLD))])
    card = obj("Card", rect((0.5, 0.5), (0, 0), (680, 1120), raycast=True),
               beh("Panel", colour=CARD, cornerRadius=40), open_animation(), children=[
                   image("Icon", "gift", (0.5, 1), (-262, -72), (72, 72), colour=GOLD),
                   label("Title", "DAILY REWARDS", (0.5, 1), (0, -72), (440, 80), font=48, bold=True, colour=GOLD),
                   close_control("mainMenuManager.dailyRewardsPanel"),
                   label("Hint", "Come back every day for a bigger prize", (0.5, 1), (0, -148), (620, 50), font=30,
                         colour="#c9d1e8"),
                   timer,
                   *days,
                   label("Footer", "Missed a day? Your next reward waits for you.", (0.5, 0), (0, 58), (620, 50),
                         font=26, colour="#8b94ad"),
               ])
    return obj("DailyRewardsPanel", fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False,
               children=[card, claim_popup()])


def daily_rewards_manager(panel, badge, glow, countdown):
    """The calendar's controller. `panel` is the panel's scene path, `badge` and `glow` the
    red dot and the glow on the menu's daily rewards button, `countdown` the label beside
    that button (countdown only). The shipped wait is one day."""
    at = lambda path: ref(f"{panel}/{path}")
    fields = {f"day{d}_button": at(f"Card/Day{d}") for d in range(1, 8)}
    fields.update(
        claimedRewardPopupPanel=at("ClaimedPopup"),
        claimedRewardAmount_text=at("ClaimedPopup/Card/Amount"),
        rewardTimer_text=at("Card/Timer/Text"),
        claimReady_Button=at("Card/Timer"),
        rewardTimer2_text=ref(countdown),
        oneDay=True, oneHour=False, oneMinute=False, TenSeconds=False,
        redDotSprite=ref(badge),
        rewardTimeCompletedFX=ref(glow),
        **PICTURES,
    )
    return obj("DailyRewards", beh("dailyRewardManager", **fields))


def ready_badge(name="RedDot", pos=(-14, -14)):
    """A red dot for a button's top-right corner, hidden until a reward is ready."""
    return obj(name, rect((1, 1), pos, (40, 40)), beh("Image", sprite="dot"), active=False,
               children=[label("Mark", "!", size=(40, 40), font=28, bold=True)])


def ready_glow(name="Glow", anchor=(0.5, 0.5), pos=(0, 0), size=(200, 200)):
    """A soft gold glow that breathes behind a button (placed before it) while a reward is
    ready."""
    return obj(name, rect(anchor, pos, size), beh("Image", sprite="reward_glow", colour="#ffd23f"),
               beh("UiAnimator", playOnShow="breathe", clips=[{"trigger": "breathe", "tweens": [
                   {"kind": "pulse", "amount": 1.15, "duration": 1.0, "loop": True}]}]), active=False)
