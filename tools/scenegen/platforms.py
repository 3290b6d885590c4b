"""Platform templates: one platform length of road each, with obstacle rows that always
leave a lane free, coin lines, ramps, holes with kill zones and randomised patches."""

import math
import random
import zlib

from build import beh, box, copy, mesh, obj, ref, scaled, solid_box, visual_box, write
from environments import (ENVIRONMENTS, PALETTES, obstacle, obstacle_looks, obstacle_size, props, road_trim)
from pieces import LANE, shadow

ROAD_HALF = 3.6
LANES = (-1, 0, 1)
ROW_GAP = 48.0       # at least this far between obstacle rows: a lane change at full speed
COIN_STEP = 3.2


def lane_x(lane):
    return lane * LANE


def coin_line(name, lane, z, count, y=0.9):
    return obj(name, pos=(lane_x(lane), 0, z),
               children=[copy("coin", f"Coin{i}", pos=(0, y, i * COIN_STEP)) for i in range(count)])


def coin_arc(name, lane, z, count=9, height=3.0):
    kids = []
    for i in range(count):
        t = i / (count - 1)
        kids.append(copy("coin", f"Coin{i}", pos=(0, 0.9 + height * 4 * t * (1 - t), i * COIN_STEP)))
    return obj(name, pos=(lane_x(lane), 0, z), children=kids)


SEGMENT = 30.0   # road boxes stay short: long thin boxes make contacts jitter


def road(env, length, holes):
    """The road tagged "Ground", in short frictionless segments (the tyre glides; its wheel
    turns by itself); `holes` are (lane, z, length) cut out of one lane, with a kill zone
    below each."""
    p = PALETTES[env]
    out = []
    strip = 2 * ROAD_HALF / 3
    n = max(1, int(round(length / SEGMENT)))
    step = length / n
    for i in range(n):
        a, b = i * step, (i + 1) * step
        cuts = [(hl, z, z + l) for (hl, z, l) in holes if z < b and z + l > a]
        if not cuts:
            out.append(solid_box(f"Road{i}", (0, -0.5, (a + b) / 2), (2 * ROAD_HALF, 1.0, b - a), p["road"],
                                 tag="Ground", friction=0.0))
            continue
        for lane in LANES:
            spans = [(max(a, za), min(b, zb)) for (hl, za, zb) in cuts if hl == lane]
            start = a
            pieces = []
            for ca, cb in sorted(spans):
                pieces.append((start, ca))
                start = cb
            pieces.append((start, b))
            for j, (pa, pb) in enumerate(pieces):
                if pb - pa < 0.3:
                    continue
                out.append(solid_box(f"Road{i}{lane:+d}_{j}", (lane * strip, -0.5, (pa + pb) / 2),
                                     (strip, 1.0, pb - pa), p["road"], tag="Ground", friction=0.0))
    for k, (lane, z, l) in enumerate(holes):
        out.append(obj(f"KillZone{k}", box((strip, 4.0, l + 1.0), trigger=True),
                       pos=(lane_x(lane) * strip / LANE, -3.5, z + l / 2), tag="respawner"))
        out.append(pit(f"Pit{k}", env, lane_x(lane) * strip / LANE, z, strip, l))
    for side in (-1, 1):
        out.append(solid_box(f"Wall{'L' if side < 0 else 'R'}", (side * (ROAD_HALF + 0.25), 0.35, length / 2),
                             (0.5, 0.7, length), p["wall"]))
        out.append(visual_box(f"Verge{'L' if side < 0 else 'R'}", (side * 14, -0.6, length / 2), (20, 1.0, length), p["ground"]))
    return out


PIT_DEPTH = 3.0
HAZARD = ("#ffc300", "#26221f")


def hazard_bar(name, pos, length, across=True, width=0.3, step=0.6):
    """Yellow and black stripes along a bar lying on the ground, across x or along z."""
    n = max(2, int(round(length / step)))
    kids = []
    for i in range(n):
        t = (i + 0.5) / n - 0.5
        at = (t * length, 0, 0) if across else (0, 0, t * length)
        size = (length / n, 0.06, width) if across else (width, 0.06, length / n)
        kids.append(visual_box(f"S{i}", at, size, HAZARD[i % 2], 0.35 if i % 2 == 0 else 0.0))
    return obj(name, pos=pos, children=kids)


def pit(name, env, x, z, width, length):
    """What a hole looks like: dark walls falling away into a black floor, lighter at the
    lip, and yellow-and-black edges at both ends so the player sees it coming."""
    p = PALETTES[env]
    upper, lower, floor = scaled(p["road"], 0.42), scaled(p["road"], 0.18), "#0b0908"
    d = PIT_DEPTH
    w, inset = width - 0.04, 0.02
    kids = []
    for part, (top, bottom, colour) in enumerate(((0.0, -0.7, upper), (-0.7, -d, lower))):
        h, y = top - bottom, (top + bottom) / 2
        # The far wall faces the player; the near one is never seen from behind the tyre.
        kids.append(visual_box(f"Far{part}", (0, y, length - inset - 0.05), (w, h, 0.1), colour))
        for side in (-1, 1):
            kids.append(visual_box(f"Side{part}{'L' if side < 0 else 'R'}", (side * (w / 2 - 0.05), y, length / 2),
                                   (0.1, h, length - 2 * inset), scaled(colour, 0.8)))
    kids.append(visual_box("Floor", (0, -d, length / 2), (w, 0.1, length), floor))
    kids.append(hazard_bar("EdgeNear", (0, 0.0, -0.15), width, step=0.8))
    kids.append(hazard_bar("EdgeFar", (0, 0.0, length + 0.15), width, step=0.8))
    return obj(name, pos=(x, 0, z), children=kids)


def ramp(name, z, length=14.0, height=2.2):
    """A full-width ramp: its slope is "Ground" for the probe, and a speed volume along it.
    Looks: an orange deck with white chevrons climbing each lane, yellow-and-black edges
    along its sides and across its lip, and a striped bar on the road at its foot."""
    width = 2 * ROAD_HALF
    along = math.hypot(length, height)
    tilt = -math.degrees(math.atan2(height, length))
    marks = []
    for lane in LANES:
        for j in range(3):
            zc = -along / 2 + along * (j + 1) / 4
            for side in (-1, 1):
                marks.append(obj(f"Chevron{lane + 1}{j}{'L' if side < 0 else 'R'}", mesh("box", "#ffffff", emissive=0.35),
                                 pos=(lane_x(lane) + side * 0.32, 0.03, zc), rot=(0, -side * 35, 0),
                                 scale=(0.2, 0.04, 1.2)))
    for side in (-1, 1):
        marks.append(hazard_bar(f"Edge{'L' if side < 0 else 'R'}", (side * (width / 2 - 0.15), 0.03, 0), along,
                                across=False, step=2.0))
        # Low rails along both sides climb with the deck: the incline shows in their line.
        marks.append(visual_box(f"Rail{'L' if side < 0 else 'R'}", (side * (width / 2 + 0.1), 0.3, 0), (0.2, 0.6, along),
                                "#3d4250"))
        marks.append(visual_box(f"RailTop{'L' if side < 0 else 'R'}", (side * (width / 2 + 0.1), 0.62, 0),
                                (0.24, 0.06, along), "#ffc300", 0.35))
    marks.append(hazard_bar("Lip", (0, 0.03, along / 2 - 0.2), width, step=0.9))
    deck = obj("Deck", pos=(0, 0, 0), rot=(tilt, 0, 0), children=marks)
    return obj(name, pos=(0, 0, z), children=[
        obj("Slope", beh("WedgeCollider", size=[width, height, length], friction=0.0), pos=(0, height / 2, length / 2),
            tag="Ground", children=[obj("Look", mesh("wedge", "#f77f00", emissive=0.05), scale=(width, height, length)),
                                    deck]),
        obj("Speed", box((width, height + 2.0, length), trigger=True), pos=(0, height / 2 + 1.0, length / 2),
            tag="triggerRampSpeed"),
        hazard_bar("Foot", (0, 0.01, -0.6), width, step=0.9),
    ])


def plan_rows(rng, start, end):
    """Obstacle rows from start to end: (z, blocked lanes, a free lane). Each row leaves a
    lane free that is at most one lane change away from every lane the row before left
    free, so a player in any open lane can always make it in time."""
    rows = []
    z = start
    open_lanes = set(LANES)
    while z < end:
        reachable = [l for l in LANES if all(abs(l - f) <= 1 for f in open_lanes)]
        free = rng.choice(reachable)
        blocked = [l for l in LANES if l != free]
        # The first row of a platform knows nothing of the last row before it: leave two lanes.
        if rng.random() < 0.35 or not rows:
            blocked = [rng.choice(blocked)]  # a single block: two lanes free
        rows.append((z, blocked, free))
        open_lanes = {l for l in LANES if l not in blocked}
        z += rng.uniform(ROW_GAP, ROW_GAP * 1.5)
    return rows


def patch(env, name, z, rng):
    """A stretch with one variant per category switched on at random (the last of each list
    is never drawn, so it is the designer's "nothing here" slot)."""
    def variants(kind, makers):
        return [m(f"{kind}{i}") for i, m in enumerate(makers)]

    lanes = list(LANES)
    rng.shuffle(lanes)
    abilities = variants("Ability", [
        lambda n: copy("magnet", n, pos=(lane_x(lanes[0]), 1.0, 6), active=False),
        lambda n: copy("coin2x", n, pos=(lane_x(lanes[1]), 1.0, 10), active=False),
        lambda n: obj(n, active=False)])
    coins = variants("Coins", [
        lambda n: obj(n, active=False, children=[coin_line("Line", lanes[0], 0, 8)]),
        lambda n: obj(n, active=False, children=[coin_line("Line", lanes[1], 0, 8)]),
        lambda n: obj(n, active=False, children=[coin_line("A", lanes[2], 0, 4), coin_line("B", lanes[0], 16, 4)]),
        lambda n: obj(n, active=False)])
    fuel = variants("Fuel", [
        lambda n: copy("battery", n, pos=(lane_x(lanes[2]), 1.0, 14), active=False),
        lambda n: copy("battery", n, pos=(lane_x(lanes[0]), 1.0, 18), active=False),
        lambda n: obj(n, active=False)])
    jumpers = variants("Jumper", [
        lambda n: obj(n, active=False, children=[copy("jumper", "Pad", pos=(lane_x(lanes[1]), 0, 2)),
                                                 coin_arc("Arc", lanes[1], 4, 7, 1.8)]),
        lambda n: obj(n, active=False, children=[copy("jumper", "Pad", pos=(lane_x(lanes[2]), 0, 2))]),
        lambda n: obj(n, active=False)])
    extra = variants("Extra", [
        lambda n: obj(n, active=False, children=[coin_line("Line", lanes[2], 22, 5)]),
        lambda n: obj(n, active=False, children=[copy("coin", "Single", pos=(lane_x(lanes[1]), 0.9, 24))]),
        lambda n: obj(n, active=False)])
    path = lambda group, i: f"{name}/{group}{i}"
    root_path = name
    fields = dict(
        Abilities_inPatch=[ref(f"PLATFORM/{root_path}/Ability{i}") for i in range(len(abilities))],
        coinsPatches_inPatch=[ref(f"PLATFORM/{root_path}/Coins{i}") for i in range(len(coins))],
        fuel_inPatch=[ref(f"PLATFORM/{root_path}/Fuel{i}") for i in range(len(fuel))],
        jumper_inPatch=[ref(f"PLATFORM/{root_path}/Jumper{i}") for i in range(len(jumpers))],
        EXTRA_inPatch=[ref(f"PLATFORM/{root_path}/Extra{i}") for i in range(len(extra))])
    del path
    return obj(name, beh("RandomizePatch", **fields), pos=(0, 0, z),
               children=abilities + coins + fuel + jumpers + extra)


def moving_car(name, lane, z, rng):
    """A city car that starts driving toward the tyre when the tyre comes near."""
    car = obj("Car", beh("BoxCollider", size=[1.7, 1.4, 3.6]), beh("RigidBody", isKinematic=True, useGravity=False),
              beh("UiAnimator", clips=[{"trigger": "MoveCar", "tweens": [
                  {"kind": "move", "offsetFrom": [0, 0, 0], "offsetTo": [0, 0, -36], "duration": 6, "ease": "linear"}]}]),
              pos=(0, 0.7, 0), tag="gameOver",
              children=[visual_box("Body", (0, -0.2, 0), (1.7, 0.8, 3.6), rng.choice(["#ffbe0b", "#fb5607", "#3a86ff"])),
                        visual_box("Cabin", (0, 0.4, 0.2), (1.45, 0.55, 2.0), "#cde7f0", 0.2),
                        visual_box("LampL", (-0.55, -0.1, -1.81), (0.3, 0.2, 0.02), "#fff6c2", 1.0),
                        visual_box("LampR", (0.55, -0.1, -1.81), (0.3, 0.2, 0.02), "#fff6c2", 1.0),
                        shadow((2.4, 4.4), 0.35)])
    # The trigger sits well ahead of the car: the tyre meets it, the car starts rolling.
    trigger = obj("Sensor", box((2 * ROAD_HALF, 4, 2), trigger=True),
                  beh("triggerAnimation", anim=ref(f"PLATFORM/{name}/Car")), pos=(-lane_x(lane), 1.5, -70))
    return obj(name, pos=(lane_x(lane), 0, z), children=[car, trigger])


def platform_template(env, k, seed):
    length, x_offset = ENVIRONMENTS[env]
    rng = random.Random(seed)
    name = f"platform_{env}_{k}"
    kids = []
    holes = []
    feature = ["ramp", "holes", "rows", "ramp"][k % 4]
    rows = plan_rows(rng, 50.0, length - 30.0)
    ramp_z = None
    if feature == "ramp":
        # Clear a stretch of rows for the ramp, its flight and landing.
        ramp_z = rng.uniform(length * 0.35, length * 0.5)
        rows = [r for r in rows if not (ramp_z - 30 < r[0] < ramp_z + 140)]
        kids.append(ramp("Ramp", ramp_z))
        kids.append(coin_arc("RampCoins", rng.choice(LANES), ramp_z + 16, 11, 5.0))
    for i, (z, blocked, free) in enumerate(rows):
        for lane in blocked:
            if feature == "holes" and rng.random() < 0.4:
                holes.append((lane, z - 3, 7.0))
                continue
            if env == "city" and rng.random() < 0.2 and lane != 0:
                # It starts 36 ahead and drives back to the row: it only ever blocks this
                # row's lane between this row and the next.
                kids.append(moving_car(f"Traffic{i}{lane:+d}", lane, z + 36, rng))
                continue
            size = obstacle_size(env, rng)
            kids.append(obstacle(f"Block{i}{lane:+d}", lane_x(lane), lane, z, size, obstacle_looks(env, rng, size)))
        # Coins reward the free lane just before a row.
        if rng.random() < 0.6:
            kids.append(coin_line(f"Reward{i}", free, z - 22, 6))
    # Batteries in the free lanes of two rows keep a careful run going: about one per
    # 200 units of track, where a battery lasts about 900.
    picks = sorted({len(rows) // 4, (3 * len(rows)) // 4}) if rows else []
    for b, i in enumerate(picks):
        z, blocked, free = rows[i]
        kids.append(copy("battery", f"Battery{b}", pos=(lane_x(free), 1.0, z)))
    # Patches sit between rows, where every lane is open.
    gaps = [(a[0], b[0]) for a, b in zip(rows, rows[1:]) if b[0] - a[0] > 40]
    for j, (a, b) in enumerate(gaps[:2]):
        kids.append(patch(env, f"Patch{j}", a + 4, rng))
    kids.extend(road(env, length, holes))
    kids.extend(road_trim(env, length, holes=holes))
    kids.extend(props(env, length, rng))
    # The recycle trigger lies past this platform's end, on the next one: when the tyre
    # reaches it, this platform is behind the camera and can go. It is a child of the
    # platform's root, which is what the collision handler destroys.
    recycle = obj("Recycle", box((2 * ROAD_HALF + 2, 8, 2), trigger=True), pos=(-x_offset, 2, length + 24),
                  tag="recyclePlatform_Collider")
    # City platforms are placed at x = -15.19; their contents sit +15.19 so the road lands on the lanes.
    # The root says how long the platform is: the generator lays the next one that far on.
    root = obj("PLATFORM", beh("platformLength", length=length),
               children=[obj("Content", pos=(-x_offset, 0, 0), children=kids), recycle])
    fix_paths(root, "PLATFORM", "PLATFORM/Content")
    write(f"templates/{name}.json", root)
    return name


def fix_paths(node, old, new):
    """References inside a platform are written from its root; the content sits one level down."""
    if isinstance(node, dict):
        for k, v in list(node.items()):
            if k == "object" and isinstance(v, str) and v.startswith(old + "/") and not v.startswith(new):
                node[k] = new + v[len(old):]
            else:
                fix_paths(v, old, new)
    elif isinstance(node, list):
        for v in node:
            fix_paths(v, old, new)


def starting_platform(env):
    """The hand-built start of an environment, a template the generator lays under the
    track: open road up to the first generated platform, its own light and props, and its
    recycle trigger."""
    length, _ = ENVIRONMENTS[env]
    rng = random.Random(zlib.crc32(env.encode()))  # str hash() changes from run to run
    start = -40.0
    span = length - start
    kids = []
    for c in road(env, span, []):
        kids.append(c)
    kids.extend(road_trim(env, span))
    kids.extend(props(env, span, rng))
    # A coin line straight ahead of the start, then a few gentle rows, each with two lanes
    # free; the first blocks the middle lane, so a tyre that never steers meets it.
    kids.append(coin_line("FirstCoins", 0, 70, 6))
    z = 200.0
    i = 0
    while z < span - 40:
        lane = 0 if i == 0 else rng.choice(LANES)
        size = obstacle_size(env, rng)
        kids.append(obstacle(f"Block{i}", lane_x(lane), lane, z, size, obstacle_looks(env, rng, size)))
        z += 60
        i += 1
    kids.append(obj("Recycle", box((2 * ROAD_HALF + 2, 8, 2), trigger=True), pos=(0, 2, span + 24),
                    tag="recyclePlatform_Collider"))
    # A battery in every lane before the first generated platform: the first charge never
    # reaches that far.
    for lane in LANES:
        kids.append(copy("battery", f"Battery{lane:+d}", pos=(lane_x(lane), 1.0, span - 60 + 8 * lane)))
    from environments import lighting
    name = f"platform_{env}_start"
    write(f"templates/{name}.json", obj(f"Start_{env}", lighting(env), pos=(0, 0, start), children=kids))
    return name


def build_all():
    """Every environment's platforms: (starting platform, the four generated platforms)."""
    lists = {}
    for e, env in enumerate(ENVIRONMENTS):
        lists[env] = (starting_platform(env), [platform_template(env, k, 1000 * e + k) for k in range(4)])
    return lists
