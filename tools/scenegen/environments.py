"""The five environments: palette, light, sky and fog, obstacles and roadside props."""

import math
import random

from build import beh, mesh, obj, solid_box, visual_box
from pieces import shadow

ENVIRONMENTS = {
    # name: (platform length, x of generated platforms)
    "city": (311.4747, -15.19),
    "desert": (321.3411, 0.0),
    "snow": (215.0241, 0.0),
    "jungle": (297.2235, 0.0),
    "train": (418.0896, 0.0),
}

PALETTES = {
    "city": dict(road="#3d4048", lane="#f2f2f2", curb="#b9bec7", wall="#6c7380", sky="#8ecbff", fog="#b8dcff",
                 ambient="#7d8aa0", light="#fff4e0", ground="#5b8c4a"),
    "desert": dict(road="#c9a66b", lane="#f6e7c1", curb="#a9824a", wall="#b98b52", sky="#ffd59e", fog="#ffe2b8",
                   ambient="#a38a6d", light="#fff1cf", ground="#e3be7c"),
    # Snow with contrast: a packed-snow road between dark edges, deep-blue ice, a tinted sky.
    "snow": dict(road="#a9bccf", lane="#3f6fa3", curb="#2f4a66", wall="#6f8eb0", sky="#6fa5e0", fog="#b9d3ee",
                 ambient="#7a8ea6", light="#eef3fa", ground="#e8f0f8"),
    "jungle": dict(road="#6b4f2e", lane="#c9b28a", curb="#4b3520", wall="#3f5f2a", sky="#9ed8a8", fog="#b6e3b6",
                   ambient="#5d7a55", light="#fff7d6", ground="#2f6b2f"),
    "train": dict(road="#5b5350", lane="#8c8279", curb="#3a3431", wall="#7a4a32", sky="#ffb38a", fog="#ffc9a8",
                  ambient="#8a6f66", light="#ffe8cc", ground="#8a7a5a"),
}


def lighting(env):
    p = PALETTES[env]
    return beh("SceneLighting", lightDirection=[-0.35, -1.0, 0.45], lightColour=p["light"], lightIntensity=1.0,
               ambient=p["ambient"], skyColour=p["sky"], fogColour=p["fog"], fogStart=60.0, fogEnd=260.0)


# --- obstacles -------------------------------------------------------------------------------

def side_tags(lane):
    """Tags of the left and right faces of an obstacle in `lane` (-1, 0, 1): which lane change
    each face stops, and so which lane it sends the tyre back to."""
    if lane == 0:
        return "onMovingRight_sideCollision", "onMovingLeft_sideCollision"
    if lane == -1:
        return None, "backToCenter_SideCollision"
    return "backToCenter_SideCollision", None


def obstacle(name, lane_x, lane, z, size, looks):
    """A crash box tagged "gameOver" with its two side walls, and its looks as children."""
    w, h, d = size
    left, right = side_tags(lane)
    kids = list(looks) + [shadow((w + 0.9, d + 0.9), 0.35)]
    for tag, sign in ((left, -1), (right, 1)):
        if tag:
            kids.append(obj(f"Side{'L' if sign < 0 else 'R'}", beh("BoxCollider", size=[0.12, h * 0.9, d - 0.5]),
                            pos=(sign * (w / 2 + 0.06), 0, 0.25), tag=tag))
    return obj(name, beh("BoxCollider", size=[w, h, d]), pos=(lane_x, h / 2, z), tag="gameOver", children=kids)


def obstacle_looks(env, rng, size):
    w, h, d = size
    if env == "city":
        kind = rng.choice(["barrier", "car"])
        if kind == "barrier":
            return [visual_box("Board", (0, 0, 0), size, "#e63946"),
                    visual_box("Stripe", (0, 0.1, -d / 2 - 0.01), (w * 0.9, h * 0.25, 0.02), "#ffffff", 0.4)]
        body = rng.choice(["#f4a261", "#2a9d8f", "#457b9d", "#e9c46a"])
        return [visual_box("Body", (0, -h * 0.15, 0), (w, h * 0.6, d), body),
                visual_box("Cabin", (0, h * 0.3, 0.2), (w * 0.85, h * 0.4, d * 0.55), "#cde7f0", 0.2)]
    if env == "desert":
        return [obj("Rock", mesh("sphere", rng.choice(["#a0522d", "#8b5a2b", "#b5651d"])), scale=(w * 1.1, h * 1.2, d * 1.1)),
                obj("Pebble", mesh("sphere", "#7a4a22"), pos=(w * 0.3, -h * 0.3, -d * 0.3), scale=(w * 0.4, h * 0.4, d * 0.4))]
    if env == "snow":
        if rng.random() < 0.5:
            return [visual_box("Ice", (0, 0, 0), size, "#2f7fd0", 0.15),
                    visual_box("Frost", (0, h / 2, 0), (w * 1.02, 0.1, d * 1.02), "#ffffff")]
        return [obj("Low", mesh("sphere", "#ffffff"), pos=(0, -h * 0.25, 0), scale=(w, h * 0.55, w)),
                obj("High", mesh("sphere", "#ffffff"), pos=(0, h * 0.25, 0), scale=(w * 0.7, h * 0.45, w * 0.7)),
                obj("Nose", mesh("box", "#ff8c1a"), pos=(0, h * 0.28, -w * 0.36), scale=(0.1, 0.1, 0.3)),
                obj("Scarf", mesh("cylinder", "#d62839"), pos=(0, h * 0.02, 0), scale=(w * 0.78, 0.16, w * 0.78))]
    if env == "jungle":
        if rng.random() < 0.5:
            return [obj("Log", mesh("cylinder", "#6f4518"), rot=(0, 0, 90), scale=(h, w, h)),
                    obj("Moss", mesh("cylinder", "#4c8c2b"), rot=(0, 0, 90), pos=(0, h * 0.1, 0), scale=(h * 1.02, w * 0.4, h * 1.02))]
        return [visual_box("Totem", (0, 0, 0), size, "#8d6e63"),
                visual_box("Eyes", (0, h * 0.25, -d / 2 - 0.01), (w * 0.7, h * 0.12, 0.02), "#ffd166", 0.6)]
    # train
    return [visual_box("Wagon", (0, 0, 0), size, rng.choice(["#9c2a2a", "#2a4d9c", "#3c7a3c"])),
            visual_box("Roof", (0, h / 2 + 0.05, 0), (w * 1.05, 0.1, d * 1.02), "#2b2b2b"),
            visual_box("Window", (0, h * 0.15, -d / 2 - 0.01), (w * 0.6, h * 0.25, 0.02), "#ffe8a3", 0.7)]


def obstacle_size(env, rng):
    if env == "train":
        return (1.8, 2.6, rng.choice([6.0, 9.0]))
    if env == "jungle":
        return (1.7, 1.3, 1.4)
    if env == "city":
        return (1.7, 1.4, rng.choice([1.2, 3.6]))
    return (1.7, 1.5, 1.6)


# --- roadside props --------------------------------------------------------------------------

def props(env, length, rng, z0=0.0):
    """Decoration on both sides of the road from z0 to z0 + length, visual only."""
    out = []
    z = z0 + rng.uniform(2, 8)
    i = 0
    while z < z0 + length:
        for side in (-1, 1):
            x = side * rng.uniform(6.5, 14.0)
            out.extend(prop(env, f"Prop{i}{'L' if side < 0 else 'R'}", x, z + rng.uniform(-3, 3), side, rng))
        z += rng.uniform(15, 24)
        i += 1
    return out


def prop(env, name, x, z, side, rng):
    if env == "city":
        h = rng.uniform(6, 22)
        w = rng.uniform(4, 7)
        building = visual_box(name + "Block", (x + side * w / 2, h / 2, z), (w, h, rng.uniform(5, 9)),
                              rng.choice(["#c7b8a6", "#9fb4c7", "#d8c3a5", "#8e9aaf", "#b5838d"]))
        windows = visual_box(name + "Windows", (x + side * w / 2 - side * (w / 2 + 0.02), h * 0.55, z),
                             (0.05, h * 0.7, 3.5), "#ffe8a3", 0.5)
        if rng.random() < 0.5:
            return [building, windows]
        light = obj(name + "Lamp", pos=(side * 4.6, 0, z + 6), children=[
            obj("Pole", mesh("cylinder", "#555b66"), pos=(0, 2.0, 0), scale=(0.12, 4.0, 0.12)),
            obj("Arm", mesh("box", "#555b66"), pos=(-side * 0.5, 4.0, 0), scale=(1.0, 0.1, 0.1)),
            obj("Bulb", mesh("sphere", "#fff6c2", emissive=1.0), pos=(-side * 1.0, 3.9, 0), scale=(0.35, 0.25, 0.35))])
        return [building, windows, light]
    if env == "desert":
        dune = obj(name + "Dune", mesh("sphere", "#e8c27a"), pos=(x * 1.4, -1.0, z), scale=(rng.uniform(10, 18), rng.uniform(3, 6), rng.uniform(10, 16)))
        h = rng.uniform(2.0, 3.6)
        cactus = obj(name + "Cactus", pos=(x * 0.7, 0, z + 5), children=[
            obj("Trunk", mesh("cylinder", "#3f8f3a"), pos=(0, h / 2, 0), scale=(0.5, h, 0.5)),
            obj("ArmA", mesh("cylinder", "#3f8f3a"), pos=(0.45, h * 0.55, 0), scale=(0.3, h * 0.35, 0.3)),
            obj("ArmB", mesh("cylinder", "#3f8f3a"), pos=(-0.45, h * 0.7, 0), scale=(0.3, h * 0.3, 0.3))])
        return [dune, cactus]
    if env == "snow":
        h = rng.uniform(3, 6)
        pine = obj(name + "Pine", pos=(x, 0, z), children=[
            obj("Trunk", mesh("cylinder", "#6b4226"), pos=(0, 0.6, 0), scale=(0.35, 1.2, 0.35)),
            obj("Low", mesh("sphere", "#1f5f3f"), pos=(0, h * 0.45, 0), scale=(2.2, h * 0.55, 2.2)),
            obj("High", mesh("sphere", "#24704a"), pos=(0, h * 0.8, 0), scale=(1.3, h * 0.4, 1.3)),
            obj("Cap", mesh("sphere", "#ffffff"), pos=(0, h * 1.0, 0), scale=(0.7, 0.5, 0.7))])
        drift = obj(name + "Drift", mesh("sphere", "#f7fbff"), pos=(x * 0.8, -0.3, z + 7), scale=(rng.uniform(3, 6), 1.2, rng.uniform(3, 5)))
        return [pine, drift]
    if env == "jungle":
        h = rng.uniform(5, 9)
        tree = obj(name + "Tree", pos=(x, 0, z), children=[
            obj("Trunk", mesh("cylinder", "#5b3a1e"), pos=(0, h / 2, 0), scale=(0.6, h, 0.6)),
            obj("Crown", mesh("sphere", rng.choice(["#2d6a4f", "#40916c", "#1b4332"])), pos=(0, h, 0), scale=(4.5, 3.0, 4.5))])
        vine = obj(name + "Vine", mesh("cylinder", "#52b788"), pos=(side * 4.2, 3.5, z + 4), scale=(0.08, 4.0, 0.08))
        bush = obj(name + "Bush", mesh("sphere", "#74c69d"), pos=(x * 0.6, 0.5, z + 8), scale=(2.0, 1.2, 2.0))
        return [tree, vine, bush]
    # train: stations, wagons and poles beside the rails
    if rng.random() < 0.3:
        station = obj(name + "Station", pos=(x, 0, z), children=[
            obj("Deck", mesh("box", "#a89f91"), pos=(0, 0.5, 0), scale=(5, 1, 12)),
            obj("Roof", mesh("box", "#6b2d2d"), pos=(0, 4.2, 0), scale=(5.4, 0.3, 12.5)),
            obj("PostA", mesh("cylinder", "#3a3431"), pos=(1.8, 2.4, -5), scale=(0.2, 3.6, 0.2)),
            obj("PostB", mesh("cylinder", "#3a3431"), pos=(1.8, 2.4, 5), scale=(0.2, 3.6, 0.2)),
            obj("Sign", mesh("box", "#f2e8cf", emissive=0.3), pos=(0, 3.4, 0), scale=(0.1, 0.8, 3))])
        return [station]
    wagon = obj(name + "Wagon", pos=(side * 9.5, 0, z), children=[
        obj("Box", mesh("box", rng.choice(["#7a4a32", "#4a5a7a", "#5a7a4a"])), pos=(0, 1.9, 0), scale=(2.6, 2.8, 9)),
        obj("WheelA", mesh("cylinder", "#222222"), pos=(0, 0.45, -3), rot=(0, 0, 90), scale=(0.9, 2.7, 0.9)),
        obj("WheelB", mesh("cylinder", "#222222"), pos=(0, 0.45, 3), rot=(0, 0, 90), scale=(0.9, 2.7, 0.9))])
    return [wagon]


STRIP = 2.4   # the road's lanes: strips of this width centred at -STRIP, 0, +STRIP


def open_spans(x_min, x_max, z_min, z_max, holes):
    """The parts of z_min..z_max that a piece spanning x_min..x_max keeps clear of the holes
    ((lane, z, length) cut out of a lane's strip): trims never float over a pit."""
    cuts = sorted((z, z + l) for (lane, z, l) in holes
                  if x_min < lane * STRIP + STRIP / 2 and x_max > lane * STRIP - STRIP / 2 and z < z_max and z + l > z_min)
    spans, start = [], z_min
    for a, b in cuts:
        if a > start:
            spans.append((start, a))
        start = max(start, b)
    if z_max > start:
        spans.append((start, z_max))
    return [(a, b) for a, b in spans if b - a > 0.05]


def road_trim(env, length, z0=0.0, holes=()):
    """Lane markings (and rails and sleepers for the train) along a stretch, visual only,
    left out where a hole cuts the road."""
    p = PALETTES[env]
    out = []
    if env == "train":
        for lane_x in (-2.0, 0.0, 2.0):
            for off in (-0.55, 0.55):
                x = lane_x + off
                for j, (a, b) in enumerate(open_spans(x - 0.06, x + 0.06, z0, z0 + length, holes)):
                    suffix = "" if j == 0 else f"_{j}"
                    out.append(visual_box(f"Rail{lane_x:+.0f}{off:+.1f}{suffix}", (x, 0.06, (a + b) / 2), (0.12, 0.12, b - a),
                                          "#c0c0c0", 0.2))
        n = int(length / 5)
        for i in range(0, n, 1):
            z = z0 + i * 5 + 2.5
            if open_spans(-3.2, 3.2, z - 0.35, z + 0.35, holes) == [(z - 0.35, z + 0.35)]:
                out.append(visual_box(f"Sleeper{i}", (0, 0.02, z), (6.4, 0.05, 0.7), "#5a3d2b"))
                continue
            # Across a pit: only the pieces over the lanes that are still there.
            for lane in (-1, 0, 1):
                lo, hi = max(-3.2, lane * STRIP - STRIP / 2), min(3.2, lane * STRIP + STRIP / 2)
                if open_spans(lo + 0.01, hi - 0.01, z - 0.35, z + 0.35, holes) == [(z - 0.35, z + 0.35)]:
                    out.append(visual_box(f"Sleeper{i}{lane:+d}", ((lo + hi) / 2, 0.02, z), (hi - lo, 0.05, 0.7), "#5a3d2b"))
        return out
    for lane_x in (-1.0, 1.0):
        n = int(length / 12)
        for i in range(n):
            z = z0 + i * 12 + 3
            if open_spans(lane_x - 0.06, lane_x + 0.06, z - 2.25, z + 2.25, holes) != [(z - 2.25, z + 2.25)]:
                continue
            out.append(visual_box(f"Dash{lane_x:+.0f}_{i}", (lane_x, 0.01, z), (0.12, 0.02, 4.5), p["lane"], 0.3))
    return out
