"""Platform templates: one platform length of road each, with obstacle rows that always
leave a lane free, coin lines, ramps, holes with kill zones and randomised patches.

Pace: an environment's platforms are laid in a fixed order (entry 1, 2, ... and entry 0
last, then round again), and they get harder along it: rows closer together, more rows
that block two lanes, more holes and traffic, fewer batteries. The starting platform is
the gentlest of all: a launch strip, coins, a magnet and a few single blocks. Every coin
line is placed fairly (fair.py)."""

import math
import random
import zlib

from build import beh, box, copy, mesh, obj, ref, scaled, solid_box, visual_box, write
from environments import (ENVIRONMENTS, PALETTES, obstacle, obstacle_looks, obstacle_size, props, road_trim)
from fair import Lanes
from pieces import LANE, TYRE_RADIUS, shadow

ROAD_HALF = 3.6
LANES = (-1, 0, 1)
ROW_GAP = 50.0       # between obstacle rows on the easiest platform: a lane change at full speed
ROW_GAP_HARDEST = 34.0
COIN_STEP = 3.2
JUMP_FLIGHT = 90.0   # how far a jumper throws the tyre at full speed: its lane's road is out of reach
PLATFORMS = 6        # generated templates per environment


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


def plan_rows(rng, start, end, hardness=0.0):
    """Obstacle rows from start to end: (z, blocked lanes, a free lane). Each row leaves a
    lane free that is at most one lane change away from every lane the row before left
    free, so a player in any open lane can always make it in time. `hardness` (0 to 1)
    brings the rows closer and makes more of them block two lanes."""
    rows = []
    z = start
    open_lanes = set(LANES)
    gap = ROW_GAP + (ROW_GAP_HARDEST - ROW_GAP) * hardness
    single = 0.5 - 0.45 * hardness
    while z < end:
        reachable = [l for l in LANES if all(abs(l - f) <= 1 for f in open_lanes)]
        free = rng.choice(reachable)
        blocked = [l for l in LANES if l != free]
        # The first row of a platform knows nothing of the last row before it: leave two lanes.
        if rng.random() < single or not rows:
            blocked = [rng.choice(blocked)]  # a single block: two lanes free
        rows.append((z, blocked, free))
        open_lanes = {l for l in LANES if l not in blocked}
        z += rng.uniform(gap, gap * 1.45)
    return rows


def patch(env, name, z, rng, lanes, hardness=0.0):
    """A stretch with one variant per category switched on at random (the last of each list
    is never drawn, so it is the designer's "nothing here" slot). Coin lines go only into
    lanes that `lanes` finds fair; a variant with no fair lane is left empty. A jumper's
    flight is marked in `lanes`, so no pick-up lies under it. From half way along an
    environment's platforms, a battery variant is drawn only every other time."""
    def variants(kind, makers):
        return [m(f"{kind}{i}") for i, m in enumerate(makers)]

    lanes_order = list(LANES)
    rng.shuffle(lanes_order)

    def fair_lane(prefer, z0, z1):
        """`prefer` if a line there from z0 to z1 (patch units) is fair, else the next lane that is."""
        for lane in [prefer] + [l for l in lanes_order if l != prefer]:
            if lanes.free(lane, z + z0, z + z1):
                return lane
        return None

    def line(n, name_, prefer, z0, count):
        lane = fair_lane(prefer, z0, z0 + (count - 1) * COIN_STEP)
        return [] if lane is None else [coin_line(name_, lane, z0, count)]

    def pickup(n, template, prefer, z0):
        # A pick-up lures the player into its lane as a coin line does.
        lane = fair_lane(prefer, z0, z0)
        return obj(n, active=False) if lane is None else copy(template, n, pos=(lane_x(lane), 1.0, z0), active=False)

    # The jumpers first: nothing to pick up is laid under their flight.
    arc_lane = fair_lane(lanes_order[1], 4, 4 + 6 * COIN_STEP)
    pad_lane = lanes_order[2]
    for lane in {arc_lane, pad_lane} - {None}:
        lanes.block(lane, z + 2, z + 2 + JUMP_FLIGHT)
    jumpers = variants("Jumper", [
        lambda n: obj(n, active=False, children=[] if arc_lane is None else [
            copy("jumper", "Pad", pos=(lane_x(arc_lane), 0, 2)), coin_arc("Arc", arc_lane, 4, 7, 1.8)]),
        lambda n: obj(n, active=False, children=[copy("jumper", "Pad", pos=(lane_x(pad_lane), 0, 2))]),
        lambda n: obj(n, active=False)])
    abilities = variants("Ability", [
        lambda n: pickup(n, "magnet", lanes_order[0], 6),
        lambda n: pickup(n, "coin2x", lanes_order[1], 10),
        lambda n: obj(n, active=False)])
    coins = variants("Coins", [
        lambda n: obj(n, active=False, children=line(n, "Line", lanes_order[0], 0, 8)),
        lambda n: obj(n, active=False, children=line(n, "Line", lanes_order[1], 0, 8)),
        lambda n: obj(n, active=False, children=line(n, "A", lanes_order[2], 0, 4) + line(n, "B", lanes_order[0], 16, 4)),
        lambda n: obj(n, active=False)])
    sparse = hardness >= 0.5
    fuel = variants("Fuel", [
        lambda n: pickup(n, "battery", lanes_order[2], 14),
        (lambda n: obj(n, active=False)) if sparse else (lambda n: pickup(n, "battery", lanes_order[0], 18)),
        lambda n: obj(n, active=False)])
    extra = variants("Extra", [
        lambda n: obj(n, active=False, children=line(n, "Line", lanes_order[2], 22, 5)),
        lambda n: obj(n, active=False, children=line(n, "Single", lanes_order[1], 24, 1)),
        lambda n: obj(n, active=False)])
    root_path = name
    fields = dict(
        Abilities_inPatch=[ref(f"PLATFORM/{root_path}/Ability{i}") for i in range(len(abilities))],
        coinsPatches_inPatch=[ref(f"PLATFORM/{root_path}/Coins{i}") for i in range(len(coins))],
        fuel_inPatch=[ref(f"PLATFORM/{root_path}/Fuel{i}") for i in range(len(fuel))],
        jumper_inPatch=[ref(f"PLATFORM/{root_path}/Jumper{i}") for i in range(len(jumpers))],
        EXTRA_inPatch=[ref(f"PLATFORM/{root_path}/Extra{i}") for i in range(len(extra))])
    # Variants 0 and 1 are drawn, each half the time.
    batteries = sum(0.5 for v in fuel[:2] if v.get("template") == "battery")
    return obj(name, beh("RandomizePatch", **fields), pos=(0, 0, z),
               children=abilities + coins + fuel + jumpers + extra), batteries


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


def lay_position(k):
    """Where entry k of an environment's list comes in the laying order: 1, 2, ..., 0."""
    return (k - 1) % PLATFORMS


def hardness_of(k):
    """0 for the first platform laid after the start, 1 for the last one of the round."""
    return lay_position(k) / (PLATFORMS - 1)


def platform_template(env, k, seed):
    length, x_offset = ENVIRONMENTS[env]
    rng = random.Random(seed)
    name = f"platform_{env}_{k}"
    hard = hardness_of(k)
    kids = []
    holes = []
    lanes = Lanes()
    # Two ramps open a round (a breather after the hardest platform), then rows and holes.
    feature = ["ramp", "ramp", "rows", "holes", "rows", "holes"][lay_position(k)]
    rows = plan_rows(rng, 50.0, length - 30.0, hard)
    ramp_z = None
    if feature == "ramp":
        # Clear a stretch of rows for the ramp, its flight and landing.
        ramp_z = rng.uniform(length * 0.35, length * 0.5)
        rows = [r for r in rows if not (ramp_z - 30 < r[0] < ramp_z + 140)]
        kids.append(ramp("Ramp", ramp_z))
    rewards = []
    for i, (z, blocked, free) in enumerate(rows):
        next_free = rows[i + 1][2] if i + 1 < len(rows) else None
        for lane in blocked:
            if feature == "holes" and rng.random() < 0.4 + 0.3 * hard:
                holes.append((lane, z - 3, 7.0))
                lanes.block(lane, z - 3, z + 4)
                continue
            # A car starts 36 ahead and drives back to the row, so it blocks its lane from
            # the row to 36 beyond: never where the next row leaves its way through.
            if env == "city" and lane != 0 and lane != next_free and rng.random() < 0.2 + 0.2 * hard:
                kids.append(moving_car(f"Traffic{i}{lane:+d}", lane, z + 36, rng))
                lanes.block(lane, z - 1.8, z + 36 + 1.8)
                continue
            size = obstacle_size(env, rng)
            kids.append(obstacle(f"Block{i}{lane:+d}", lane_x(lane), lane, z, size, obstacle_looks(env, rng, size)))
            lanes.block(lane, z - size[2] / 2, z + size[2] / 2)
        # Coins reward the free lane just before a row.
        if rng.random() < 0.6:
            rewards.append((f"Reward{i}", free, z - 22))
    for name_, lane, z0 in rewards:
        if lanes.free(lane, z0, z0 + 5 * COIN_STEP):
            kids.append(coin_line(name_, lane, z0, 6))
    if ramp_z is not None:
        arc_lane = rng.choice(LANES)
        if lanes.free(arc_lane, ramp_z + 16, ramp_z + 16 + 10 * COIN_STEP):
            kids.append(coin_arc("RampCoins", arc_lane, ramp_z + 16, 11, 5.0))
    # Patches sit between rows, where every lane is open.
    gaps = [(a[0], b[0]) for a, b in zip(rows, rows[1:]) if b[0] - a[0] > 40]
    expected = 0.0   # batteries a run meets on this platform, on average
    for j, (a, b) in enumerate(gaps[:2]):
        piece, batteries = patch(env, f"Patch{j}", a + 4, rng, lanes, hard)
        kids.append(piece)
        expected += batteries
    # Batteries keep a careful run going: about one per 90 units of track on the first
    # platforms, one per 180 on the last (a battery lasts about 900, a refill half that).
    # First in the free lanes of rows, then wherever the road is open and fair.
    target = length / 90 * (1 - 0.5 * hard)
    spots = [(z, [free]) for z, blocked, free in rows[len(rows) // 4::max(1, len(rows) // 2)]]
    spots += [(z, sorted(LANES, key=lambda l: rng.random())) for z in range(25, int(length) - 20, 30)]
    placed = []
    for z, lanes_here in spots:
        if expected + len(placed) + 0.5 > target:
            break
        if any(abs(z - other) < 60 for other in placed):
            continue
        lane = next((l for l in lanes_here if lanes.free(l, z, z)), None)
        if lane is not None:
            kids.append(copy("battery", f"Battery{len(placed)}", pos=(lane_x(lane), 1.0, float(z))))
            placed.append(z)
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


# The starting platform, in world z (its template's root stands at START_AT). The same in
# every environment up to the first barrier, so a run started straight down the middle
# meets the same things in each: the launch strip, a coin line, the level manager's groups
# (gen_game.py), a magnet in the middle lane with a line of coins in each lane beside it,
# a line that leads around the first barrier, and the barrier in the middle lane.
START_AT = -40.0
LAUNCH_Z, LAUNCH_LENGTH = TYRE_RADIUS + 0.15, 3.0   # just ahead of the resting tyre, not under it
FIRST_COINS_Z = 14.0
GROUPS_Z = (36.0, 104.0)       # where the level manager's coin and power-up groups lie
MAGNET_Z = 112.0
# "SideCoinL0".. and "SideCoinR0..": beside the magnet, from a little behind it to ahead of
# it, in the lanes either side; only the magnet brings them in.
SIDE_COINS_Z = MAGNET_Z - 6.0
GUIDE_Z = 140.0                # a line in the left lane, around the barrier
FIRST_BARRIER_Z = 172.0
ROW_STEP = 100.0


def start_rows(length):
    """The starting platform's rows: (z, lane), each a single block; the first in the middle."""
    rows = [(FIRST_BARRIER_Z, 0)]
    z = FIRST_BARRIER_Z + ROW_STEP
    rng = random.Random(int(length * 1000))
    while z < length - 35:
        rows.append((z, rng.choice((-1, 1)) if len(rows) == 1 else rng.choice(LANES)))
        z += ROW_STEP
    return rows


def start_lanes(length):
    lanes = Lanes()
    for z, lane in start_rows(length):
        lanes.block(lane, z - 5, z + 5)   # as deep as the deepest obstacle (a wagon of 9)
    return lanes


def launch_strip():
    """A speed volume on the start line: the tyre leaves it rolling (the ramps' lightening
    and push, Tyre_decreasemass), painted with arrows."""
    z0 = LAUNCH_Z - START_AT
    arrows = [visual_box(f"Arrow{i}", (0, 0.012, z0 + 0.5 + i * 1.0), (2 * ROAD_HALF - 0.6, 0.02, 0.25), "#ffffff", 0.6)
              for i in range(3)]
    return obj("Launch", box((2 * ROAD_HALF, 2.0, LAUNCH_LENGTH), trigger=True),
               pos=(0, 1.0, z0 + LAUNCH_LENGTH / 2), tag="triggerRampSpeed",
               children=[obj("Paint", pos=(0, -1.0, -z0 - LAUNCH_LENGTH / 2), children=arrows)])


def starting_platform(env):
    """The hand-built start of an environment, a template the generator lays under the
    track: open road up to the first generated platform, its props, its recycle trigger
    (the environment's light is the game scene's, gen_game.py) and a gentle first stretch."""
    length, _ = ENVIRONMENTS[env]
    rng = random.Random(zlib.crc32(env.encode()))  # str hash() changes from run to run
    span = length - START_AT
    local = lambda z: z - START_AT
    lanes = start_lanes(length)
    kids = []
    for c in road(env, span, []):
        kids.append(c)
    kids.extend(road_trim(env, span))
    kids.extend(props(env, span, rng))
    kids.append(launch_strip())
    kids.append(coin_line("FirstCoins", 0, local(FIRST_COINS_Z), 6))
    kids.append(copy("magnet", "Magnet", pos=(0, 1.0, local(MAGNET_Z))))
    for side, lane in (("L", -1), ("R", 1)):
        kids.append(obj(f"SideCoins{side}", pos=(lane_x(lane), 0, local(SIDE_COINS_Z)),
                        children=[copy("coin", f"SideCoin{side}{i}", pos=(0, 0.9, i * COIN_STEP)) for i in range(6)]))
    kids.append(coin_line("AroundTheBarrier", -1, local(GUIDE_Z), 6))
    for i, (z, lane) in enumerate(start_rows(length)):
        size = obstacle_size(env, rng)
        kids.append(obstacle(f"Block{i}", lane_x(lane), lane, local(z), size, obstacle_looks(env, rng, size)))
        # A line leads into a lane left free, where it is fair.
        if i > 0:
            for guide in (l for l in (-lane, 0, lane) if l != lane):
                if lanes.free(guide, z - 30, z - 30 + 5 * COIN_STEP):
                    kids.append(coin_line(f"Guide{i}", guide, local(z - 30), 6))
                    break
    kids.append(obj("Recycle", box((2 * ROAD_HALF + 2, 8, 2), trigger=True), pos=(0, 2, span + 24),
                    tag="recyclePlatform_Collider"))
    # A battery in each lane where it is fair, past the first barrier and before the first
    # generated platform: the first charge never reaches that far.
    battery_z = max(FIRST_BARRIER_Z + 24, length - 34)
    for lane in LANES:
        z = battery_z + 6 * lane
        if lanes.free(lane, z, z, ahead=20):
            kids.append(copy("battery", f"Battery{lane:+d}", pos=(lane_x(lane), 1.0, local(z))))
    name = f"platform_{env}_start"
    write(f"templates/{name}.json", obj(f"Start_{env}", pos=(0, 0, START_AT), children=kids))
    return name


def build_all():
    """Every environment's platforms: (starting platform, its generated platforms)."""
    lists = {}
    for e, env in enumerate(ENVIRONMENTS):
        lists[env] = (starting_platform(env), [platform_template(env, k, 1000 * e + k) for k in range(PLATFORMS)])
    assert lists == names()
    return lists


def names():
    """The names of the templates build_all writes, in its lists, without writing them."""
    return {env: (f"platform_{env}_start", [f"platform_{env}_{k}" for k in range(PLATFORMS)]) for env in ENVIRONMENTS}
