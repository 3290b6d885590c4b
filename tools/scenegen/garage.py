"""The garage: the table of tyre looks and the pick-ups' upgrades (the template "garage",
placed in the menu and the game scene), the tyre drawn on the UI from a look, and the
menu's garage panel. The game builder writes the template; the menu builder places the
panel under its canvas "MenuCanvas"."""

from build import beh, button, call, fill, image, label, obj, panel, rect, ref

CANVAS = "MenuCanvas"
PANEL = "GaragePanel"
CARD_PATH = f"{CANVAS}/{PANEL}/Card"
GREY, GREEN, GOLD = "#5c6370", "#2ec27e", "#ffc933"
DIM, CARD = "#0b1020cc", "#1d2333f2"

# (id, caption, price, lug pattern, tread, lugs, rim, trim). The first is free and worn
# from the start; it is the tyre the game had before the garage.
LOOKS = [
    ("stock", "STOCK", 0, "zigzag", "#1d1e23", "#4a4e59", "#c9ced6", "#ffd23f"),
    ("street", "STREET", 500, "straight", "#202024", "#e63946", "#f1faee", "#e63946"),
    ("dune", "DUNE", 1500, "blocks", "#3b2f25", "#c98b4a", "#e9c46a", "#f4a261"),
    ("glacier", "GLACIER", 3000, "zigzag", "#1b2a3a", "#8ecae6", "#e0fbfc", "#219ebc"),
    ("viper", "VIPER", 6000, "blocks", "#14281d", "#52b788", "#2d6a4f", "#d8f3dc"),
    ("goldrush", "GOLD RUSH", 10000, "slick", "#161616", "#5a4a1a", "#ffd23f", "#fff3b0"),
]

# The magnet and double coins last this long at each level (level 0: the pick-ups' own 10 s)
# and reaching a level costs this much.
LEVEL_SECONDS = [10.0, 12.5, 15.0, 17.5, 20.0]
LEVEL_PRICES = [0, 500, 1500, 3000, 6000]

LUGS = 16


def garage_table():
    rows = [obj(f"Look_{lid}", beh("tyreLook", lookId=lid, caption=caption, price=price, pattern=pattern, tread=tread,
                                    lugs=lugs, rim=rim, trim=trim))
            for lid, caption, price, pattern, tread, lugs, rim, trim in LOOKS]
    return obj("Garage", beh("tyreLooks"), beh("powerUpgrades", levelSeconds=LEVEL_SECONDS, levelPrices=LEVEL_PRICES),
               children=rows)


def tyre_picture(name, pos, diameter, turn=90.0, extra=()):
    """A tyre seen from the side, turning: tyrePicture colours and turns its parts."""
    d = diameter
    lug = (d * 0.075, d * 0.12)   # across the tread, along it (a lug's picture turns with its place)
    kids = [image("Tread", "circle", size=(d * 0.94, d * 0.94))]
    kids += [image(f"Lug{i}", "rounded", size=lug) for i in range(LUGS)]
    kids += [image("Rim", "circle", size=(d * 0.56, d * 0.56)),
             image("SpokeA", "", size=(d * 0.5, d * 0.06)),
             image("SpokeB", "", size=(d * 0.5, d * 0.06)),
             image("Cap", "circle", size=(d * 0.2, d * 0.2))]
    return obj(name, rect((0.5, 0.5), pos, (d, d)),
               beh("tyrePicture", turnSpeed=turn, lugRadius=d * 0.43, lugStep=d * 0.025), *extra, children=kids)


def upgrade_row(name, icon, y, hook):
    upgrade = button("Upgrade", None, [call("uiClickSound.uiButton_Sound"), call(f"garagePanel.{hook}")],
                     (0.5, 0.5), (195, 0), (190, 100), colour=GREEN) | {"children": [
        image("Coin", "coin", (0, 0.5), (34, 0), (44, 44)),
        label("Price", "", (0, 0.5), (118, 0), (130, 60), font=34, bold=True)]}
    return obj(name, rect((0.5, 0.5), (0, y), (600, 120)), beh("Panel", colour="#ffffff12", cornerRadius=24), children=[
        image("Icon", icon, (0.5, 0.5), (-250, 0), (72, 72)),
        label("Caption", "", (0.5, 0.5), (-70, 0), (290, 100), font=28, bold=True, align="left"),
        upgrade,
    ])


def garage_panel():
    """The panel, hidden until the menu's GARAGE button opens it."""
    click = call("uiClickSound.uiButton_Sound")
    arrow = lambda n, icon, x, hook: button(n, None, [click, call(f"garagePanel.{hook}")], (0.5, 0.5), (x, 290),
                                            (100, 100), colour=GREY) | {"children": [image("Icon", icon, size=(56, 56))]}
    close = button("Close", None, [click, call("garagePanel.close")], anchor=(1, 1), pos=(-62, -62),
                   size=(100, 100), colour=GREY) | {"children": [image("Icon", "close", size=(56, 56))]}
    card = panel("Card", CARD, size=(660, 1120), children=[
        label("Title", "GARAGE", (0.5, 1), (0, -75), (440, 90), font=56, bold=True),
        image("Shadow", "circle", (0.5, 0.5), (0, 180), (200, 30), colour="#0000004d"),
        tyre_picture("Preview", (0, 300), 230, turn=120.0),
        arrow("Previous", "arrowLeft", -250, "previousLook"),
        arrow("Next", "arrowRight", 250, "nextLook"),
        label("Look", "", (0.5, 0.5), (0, 140), (420, 64), font=44, bold=True, colour=GOLD),
        label("Page", "", (0.5, 0.5), (0, 92), (200, 40), font=26, colour="#ffffffaa"),
        label("Status", "", (0.5, 0.5), (0, 44), (420, 50), font=32, bold=True),
        button("Action", "BUY", [click, call("garagePanel.buyOrEquip")], (0.5, 0.5), (0, -50), (320, 110),
               colour=GREEN, font=44),
        label("Notice", "", (0.5, 0.5), (0, -130), (600, 44), font=28, colour="#ff8f8f"),
        label("Upgrades", "UPGRADES", (0.5, 0.5), (0, -190), (400, 50), font=32, bold=True, colour="#ffffffaa"),
        upgrade_row("Magnet", "magnet", -270, "upgradeMagnet"),
        upgrade_row("Coin2x", "coin2x", -400, "upgradeCoin2x"),
        obj("Bank", rect((0.5, 0), (0, 60), (300, 50)), beh("Text", text="", fontSize=30, bold=True, colour=GOLD),
            beh("walletLabel", format="Bank: {coins}")),
        close,
    ])
    return obj(PANEL, fill(raycast=True), beh("Panel", colour=DIM, cornerRadius=0), active=False, children=[card])


def garage_manager(menu_tyre):
    c = CARD_PATH
    return obj("GarageDesk", beh("garagePanel",
                                 panel=ref(f"{CANVAS}/{PANEL}"), preview=ref(f"{c}/Preview"), menuTyre=ref(menu_tyre),
                                 lookCaption=ref(f"{c}/Look"), lookStatus=ref(f"{c}/Status"),
                                 action=ref(f"{c}/Action"), actionCaption=ref(f"{c}/Action/Caption"),
                                 pageCaption=ref(f"{c}/Page"), notice=ref(f"{c}/Notice"),
                                 magnetCaption=ref(f"{c}/Magnet/Caption"), magnetButton=ref(f"{c}/Magnet/Upgrade"),
                                 magnetPrice=ref(f"{c}/Magnet/Upgrade/Price"),
                                 coin2xCaption=ref(f"{c}/Coin2x/Caption"), coin2xButton=ref(f"{c}/Coin2x/Upgrade"),
                                 coin2xPrice=ref(f"{c}/Coin2x/Upgrade/Price")))
