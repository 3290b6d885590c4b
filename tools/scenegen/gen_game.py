#!/usr/bin/env python3
"""Writes the game scene and its templates (the tyre, pick-ups, effects and every
environment's starting and generated platforms) into assets/, or into the folder given as
its one argument. Level design lives here: change it, run `tools/scenegen/gen_game.py`, and
commit the files it writes together with it (a test regenerates them and compares)."""

import random

import garage
import hud
import missions
import pieces
import platforms
from build import beh, copy, obj, ref, tmpl, write
from environments import ENVIRONMENTS, lighting


def level_groups():
    """Level 1: five alternative coin and power-up groups on the starting stretch, before its
    first barrier; the level manager shows two of them."""
    rng = random.Random(7)
    z0, z1 = platforms.GROUPS_Z
    groups = []
    for g in range(5):
        kids = []
        for j in range(3):
            lane = rng.choice(platforms.LANES)
            kids.append(platforms.coin_line(f"Line{j}", lane, z0 + 22 * j + 4 * g, 6))
        extra = ["coin2x", "battery", "coin2x", "battery", "coin2x"][g]
        kids.append(copy(extra, "Power", pos=(platforms.lane_x(rng.choice(platforms.LANES)), 1.0, z1 - 6 + g)))
        groups.append(obj(f"Group{g}", active=False, children=kids))
    return obj("Levels", beh("LevelManager", levels=[{
        "Level_Number": ref("Levels/Level1"),
        "countDownTime_level": 0.0, "useCountDownTimer": False,
        "coinPowerUpsToRandomize": [ref(f"Levels/Level1/Group{g}") for g in range(5)],
        "instantiateTyre_Position": ref("Tyre"), "levelComplete_Postion": None}]),
        children=[obj("Level1", children=groups)])


def game_scene(lists):
    # The generator lays the chosen environment's starting platform, then its platforms.
    # Each environment's sky, fog and light is a scene object of its own: the generator
    # switches on the chosen one, and no recycled platform takes it away.
    generator = obj("Generator", beh("platform",
                                     startingPlatforms=[tmpl(lists[env][0]) for env in ENVIRONMENTS],
                                     **{f"{env}Platforms": [tmpl(t) for t in lists[env][1]] for env in ENVIRONMENTS},
                                     environmentLighting=[ref(f"Environments/Lighting_{env}") for env in ENVIRONMENTS],
                                     parent=ref("Track")))
    environments = obj("Environments", children=[obj(f"Lighting_{env}", lighting(env), active=False)
                                                 for env in ENVIRONMENTS])
    probe = obj("Probe", beh("raycastDetection"),
                beh("followTyre", tyrePosition=ref("Tyre/Body"), difference=[0, 0.2, 0], tyre=ref("Tyre"), _camera=False),
                beh("yPositionParkour"),
                tag="raycast", pos=(0, pieces.TYRE_RADIUS + 0.2, 0),
                children=[obj("Effects"),
                          obj("ParkourLabel", beh("WorldText", text="", fontSize=64, colour="#ffd23f", bold=True),
                              pos=(0, 2.4, 1.0), active=False)])
    camera = obj("MainCamera", beh("Camera", fieldOfView=62, near=0.2, far=320, depth=1),
                 beh("followTyre", tyrePosition=ref("Tyre/Body"), difference=[0, 3.2, -6.5], tyre=ref("Tyre"), _camera=True),
                 tag="MainCamera", pos=(0, 3.2 + pieces.TYRE_RADIUS, -6.5), rot=(15, 0, 0))
    ui_fields = hud.ui_fields()
    ui_fields.update(tyre_template=tmpl("tyre"), blastFx_template=tmpl("fx_blast"), hitFx_template=tmpl("fx_hit"),
                     pickupFx_template=tmpl("fx_pickup"), parkourScore_Text=ref("Probe/ParkourLabel"))
    return {"objects": [
        copy("prefsManager"), copy("gameManager"), copy("coinsManager"),
        copy("AudioManager"), copy("bgMusicManager"), copy("adsManager"), copy("garage"), copy("missions"),
        obj("HUD", beh("uiManager", **ui_fields)),
        obj("Abilities", beh("AbilityManager", tyre=ref("Tyre"), **hud.ability_fields())),
        obj("MissionTracker", beh("missionTracker", multiplierLabel=ref(f"{hud.C}/InGamePanel/Multiplier/Label"))),
        obj("Rolling", beh("rollingSound", clipName="rolling", slowPitch=0.7, fastPitch=1.4, slowVolume=0.2,
                           fastVolume=1.0, topSpeed=55.0)),
        environments,
        generator,
        obj("Track"),
        level_groups(),
        pieces.tyre(probe="Probe"),
        probe,
        camera,
        # After the camera, so its shake comes after the camera's own step.
        obj("CrashMoment", beh("crashMoment", hitStopSeconds=0.08, knockBackSpeed=5.0, knockUpSpeed=4.0, knockSteps=3,
                               bounceShare=0.45, bounces=2, shakeSeconds=0.4, shakeAmount=0.25, powerDownSeconds=0.5,
                               mainCamera=ref("MainCamera"), dimmer=ref(f"{hud.C}/Dimmer"))),
        hud.hud_canvas(),
        hud.save_watch(),
    ]}


def main():
    """Writes into the folder given as the one argument, else into assets/."""
    pieces.build_all()
    write("templates/garage.json", garage.garage_table())
    write("templates/missions.json", missions.mission_table())
    lists = platforms.build_all()
    write("scenes/game.json", game_scene(lists))


if __name__ == "__main__":
    main()
