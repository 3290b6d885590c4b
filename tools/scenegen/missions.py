"""The missions: their table (the template "missions", placed in the menu and the game
scene, handed out three at a time in this order) and the board that lists the three a
player has (placed in the pause panel, on the game-over panels and in the menu)."""

from build import beh, label, obj, panel, rect

# (kind, how many, coins paid, what the count is of, environment for "envRuns")
MISSIONS = [
    ("runCoins", 50, 150, "coins in one run", ""),
    ("roll", 2000, 200, "units rolled", ""),
    ("batteries", 3, 200, "batteries taken", ""),
    ("ramps", 5, 250, "ramps ridden", ""),
    ("coins", 500, 300, "coins in all", ""),
    ("scoreNoMagnet", 1500, 300, "score without a magnet", ""),
    ("envRuns", 2, 250, "runs in the desert", "desert"),
    ("runCoins", 150, 400, "coins in one run", ""),
    ("roll", 10000, 500, "units rolled", ""),
    ("envRuns", 2, 300, "runs in the snow", "snow"),
    ("batteries", 10, 500, "batteries taken", ""),
    ("ramps", 20, 600, "ramps ridden", ""),
    ("scoreNoMagnet", 4000, 700, "score without a magnet", ""),
    ("coins", 3000, 1000, "coins in all", ""),
    ("envRuns", 3, 600, "runs in the jungle", "jungle"),
]


def mission_table():
    rows = [obj(f"Mission{i}", beh("mission", kind=kind, target=target, reward=reward, caption=caption, env=env))
            for i, (kind, target, reward, caption, env) in enumerate(MISSIONS)]
    return obj("Missions", beh("missionTable"), children=rows)


def mission_board(path, pos, size=(560, 150), font=26):
    """The three missions and the multiplier; `path` is where the board's object will be."""
    return panel("MissionBoard", "#ffffff12", pos=pos, size=size, radius=20,
                 extra=(beh("missionBoard", lines={"object": f"{path}/MissionBoard/Lines"},
                            multiplier={"object": f"{path}/MissionBoard/Multiplier"}),),
                 children=[
                     label("Heading", "MISSIONS", (0, 1), (110, -22), (200, 36), font=24, bold=True,
                           colour="#c9d1e0", align="left"),
                     label("Multiplier", "Score x1", (1, 1), (-95, -22), (180, 36), font=24, bold=True,
                           colour="#ffc933", align="right"),
                     label("Lines", "", (0.5, 0), (0, (size[1] - 44) / 2 + 4), (size[0] - 30, size[1] - 48),
                           font=font, align="left"),
                 ])
