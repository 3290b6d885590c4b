"""The tyre, the pick-ups and the effects: templates shared by every environment."""

import math

from build import beh, box, call, copy, mesh, obj, ref, tmpl, write

LANE = 2.0          # lanes at -LANE, 0, +LANE (Tyre3.xValue)
TYRE_RADIUS = 0.5
TYRE_WIDTH = 0.42


def shadow(size, darkness=0.25, follow=False):
    """A soft blob shadow under its parent, on whatever ground lies below (see blobShadow)."""
    fields = {"everyFrame": True} if follow else {}
    return obj("Shadow", mesh("blob", "#000000" + f"{round(darkness * 255):02x}", segments=20),
               beh("blobShadow", **fields), scale=(size[0], 1, size[1]))


def wheel_look():
    """A chunky tyre seen from behind: a dark tread with a ring of lighter lugs in a zig-zag
    (they sweep past as the wheel turns), a silver hub and yellow cap on both sides."""
    width = TYRE_WIDTH + 0.04
    kids = [obj("Tread", mesh("cylinder", "#1d1e23", segments=28), rot=(0, 0, 90), scale=(1.0, width, 1.0)),
            obj("Hub", mesh("cylinder", "#c9ced6"), rot=(0, 0, 90), scale=(0.56, width + 0.04, 0.56)),
            obj("Cap", mesh("cylinder", "#ffd23f", emissive=0.2), rot=(0, 0, 90), scale=(0.2, width + 0.08, 0.2)),
            obj("Spoke", mesh("box", "#5f6670"), scale=(width + 0.06, 0.5, 0.07)),
            obj("SpokeB", mesh("box", "#5f6670"), scale=(width + 0.06, 0.07, 0.5))]
    lugs = 18
    for i in range(lugs):
        a = 360.0 * i / lugs
        r = TYRE_RADIUS - 0.005
        x = (width / 4) * (1 if i % 2 else -1)
        kids.append(obj(f"Lug{i}", mesh("box", "#4a4e59"),
                        pos=(x, r * math.cos(math.radians(a)), r * math.sin(math.radians(a))), rot=(a, 0, 0),
                        scale=(width * 0.45, 0.05, 0.1)))
    return kids


def tyre(probe=None):
    """Root: Tyre3 and its input classes. Children by index: 0 the lane target, 1 the
    rolling body, 2 the tyre's own camera. A copy made by a revive brings its own lane
    target; the scene's first tyre is written inline with its probe set."""
    body = obj("Body",
               beh("RigidBody", mass=0.55, drag=0.18, angularDrag=0.05, freezeRotationY=True, freezeRotationZ=True,
                   interpolate=True),
               beh("CylinderCollider", radius=TYRE_RADIUS, height=TYRE_WIDTH, axis="x", friction=0.0),
               beh("collisionsManager", tyre=ref("Tyre")),
               beh("leftright_follower", leftRightMover=ref("Tyre/LaneTarget")),
               tag="Tyre", pos=(0, TYRE_RADIUS + 0.02, 0),
               children=[obj("Wheel", beh("wheelSpin", radius=TYRE_RADIUS), beh("wornLook"), children=wheel_look()),
                         shadow((0.75, 1.2), 0.3, follow=True)])
    camera = obj("TyreCamera",
                 beh("Camera", fieldOfView=60, near=0.2, far=400, depth=0),
                 beh("playerFollowTyre", tyrePosition=ref("Tyre/Body"), difference_start=[0, 2.2, -5.5],
                     difference_Afterwards=[0, 3.2, -6.5], tyre=ref("Tyre")),
                 pos=(0, 2.7, -5.5), rot=(14, 0, 0))
    fields = dict(startForce=300.0, xValue=LANE, leftRight_mover=ref("Tyre/LaneTarget"), driveCeiling=100.0, lateDriveCeiling=460.0, ceilingRiseSeconds=160.0)
    if probe:
        fields["rayCast"] = ref(probe)
    return obj("Tyre",
               beh("Tyre3", **fields),
               beh("swipeLanes_LeftRight"),
               beh("reviveGrace", graceSeconds=2.0, blinkInterval=0.1, looks=ref("Tyre/Body/Wheel")),
               children=[obj("LaneTarget", pos=(0, TYRE_RADIUS, 0)), body, camera])


def pickup(name, tag, look, attract="attractPowersTowardsTyre", trigger=1.6, spin=90.0, shade=(0.9, 0.9)):
    """A pick-up: an attraction volume on the root and the tagged trigger on a child, its
    look turning slowly, and a soft shadow on the ground below."""
    root = obj(name.capitalize(),
               box((trigger, trigger, trigger), trigger=True),
               beh(attract, attractSpeed=9.0),
               children=[obj("Pickup", box((0.9, 0.9, 0.9), trigger=True), tag=tag, children=[
                             obj("Look", beh("spinObject", degreesPerSecond=spin), children=look)]),
                         shadow(shade, 0.2)])
    write(f"templates/{name}.json", root)


def coin_look():
    """A gold coin standing on its edge: a raised rim round a face with a ring embossed on
    it, on both sides; it turns about the vertical, so its edge and faces take the light."""
    gold, rim, relief = "#ffc933", "#c07e00", "#fff0a6"
    return [obj("Face", mesh("cylinder", gold, emissive=0.45, segments=24), rot=(90, 0, 0), scale=(0.64, 0.1, 0.64)),
            obj("Rim", mesh("torus", rim, emissive=0.22, thickness=0.2, segments=24), rot=(90, 0, 0),
                scale=(0.78, 0.17, 0.78)),
            obj("Relief", mesh("torus", relief, emissive=0.5, thickness=0.18, segments=20), rot=(90, 0, 0),
                scale=(0.4, 0.15, 0.4))]


def pickups():
    pickup("coin", "coin", coin_look(), attract="attractCoinTowardsTyre", trigger=1.2, spin=150.0, shade=(0.7, 0.7))
    magnet_look = [obj("U", mesh("torus", "#e5383b", emissive=0.3, thickness=0.35), rot=(90, 0, 0),
                       scale=(0.9, 0.4, 0.9)),
                   obj("TipL", mesh("box", "#e8e8e8", emissive=0.3), pos=(-0.32, -0.3, 0), scale=(0.2, 0.25, 0.2)),
                   obj("TipR", mesh("box", "#e8e8e8", emissive=0.3), pos=(0.32, -0.3, 0), scale=(0.2, 0.25, 0.2))]
    pickup("magnet", "magnet", magnet_look)
    gold = "#ffc933"
    coin2x_look = [obj("Back", mesh("cylinder", "#7b2ff7", emissive=0.35), rot=(90, 0, 0), scale=(0.9, 0.1, 0.9)),
                   obj("CoinA", mesh("cylinder", gold, emissive=0.4), pos=(-0.15, 0, -0.08), rot=(90, 0, 0),
                       scale=(0.45, 0.08, 0.45)),
                   obj("CoinB", mesh("cylinder", gold, emissive=0.4), pos=(0.15, 0, -0.1), rot=(90, 0, 0),
                       scale=(0.45, 0.08, 0.45))]
    pickup("coin2x", "coin2x", coin2x_look)
    battery_look = [obj("Cell", mesh("box", "#2ec27e", emissive=0.35), scale=(0.5, 0.8, 0.3)),
                    obj("Terminal", mesh("box", "#d9d9d9", emissive=0.2), pos=(0, 0.48, 0), scale=(0.22, 0.14, 0.18)),
                    obj("Bolt", mesh("box", "#fff36b", emissive=0.6), pos=(0, 0, -0.16), rot=(0, 0, 30),
                        scale=(0.1, 0.5, 0.02)),
                    obj("BoltBack", mesh("box", "#fff36b", emissive=0.6), pos=(0, 0, 0.16), rot=(0, 0, -30),
                        scale=(0.1, 0.5, 0.02))]
    pickup("battery", "battery", battery_look)
    # A jumper is a pad on the road; its own trigger goes when it is used.
    jumper = obj("Jumper", children=[
        obj("Pad", mesh("box", "#00b4d8", emissive=0.4), pos=(0, 0.05, 0), scale=(1.4, 0.1, 1.4)),
        obj("Arrow", mesh("wedge", "#caf0f8", emissive=0.5), pos=(0, 0.2, 0), scale=(0.6, 0.2, 0.6)),
        obj("Trigger", box((1.4, 1.2, 1.4), trigger=True), pos=(0, 0.6, 0), tag="jumper"),
    ])
    write("templates/jumper.json", jumper)


def effect(name, colour, size, seconds, removes_itself=True):
    """A burst that grows for `seconds` and then removes itself, or, if not
    `removes_itself`, stays until whoever made it removes it."""
    ending = [beh("Timer", seconds=seconds, onElapsed=[call("destroyObject.destroyNow", target=name)]),
              beh("destroyObject")] if removes_itself else []
    root = obj(name,
               beh("UiAnimator", playOnShow="burst",
                   clips=[{"trigger": "burst", "tweens": [
                       {"kind": "scale", "scaleFrom": 0.3, "scaleTo": 1.6, "duration": seconds, "ease": "outQuad"}]}]),
               *ending,
               children=[obj("Core", mesh("sphere", colour, emissive=1.0), scale=(size, size, size)),
                         obj("Ring", mesh("torus", colour, emissive=0.8, thickness=0.15),
                             scale=(size * 1.6, size * 0.3, size * 1.6))])
    write(f"templates/{name}.json", root)


def effects():
    effect("fx_pickup", "#fff3b0", 0.5, 0.35)
    effect("fx_hit", "#ff6b35", 1.2, 0.6)
    # The revive's blast: over in half a second, before the camera following the new tyre
    # reaches it (the ability manager's removal 2 s after the revive finds it gone).
    effect("fx_blast", "#8ecae6", 2.2, 0.5)


def build_all():
    write("templates/tyre.json", tyre())
    pickups()
    effects()
