"""Small builders for scene-file entries, so level design reads as level design."""

import json
import sys
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"


def output_folder():
    """Where `write` puts files: the folder a generator is given as its one argument
    (`gen_game.py OUT`), else assets/."""
    return Path(sys.argv[1]) if len(sys.argv) > 1 else ASSETS


def ref(path):
    return {"object": path} if path is not None else None


def tmpl(name):
    return {"template": name}


def call(hook, arg=None, target=None):
    b = {"call": hook}
    if arg is not None:
        b["arg"] = arg
    if target is not None:
        b["target"] = ref(target)
    return b


def beh(cls, **fields):
    b = {"class": cls}
    if fields:
        b["fields"] = fields
    return b


def _place(o, tag, active, pos, rot, scale=None):
    """The keys an object entry and a template copy share."""
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    for key, v in (("position", pos), ("rotation", rot), ("scale", scale)):
        if v is not None:
            o[key] = [round(float(x), 4) for x in v]
    return o


def obj(name, *behaviours, children=None, pos=None, rot=None, scale=None, tag=None, active=None):
    o = _place({"name": name}, tag, active, pos, rot, scale)
    if behaviours:
        o["behaviours"] = list(behaviours)
    if children:
        o["children"] = list(children)
    return o


def copy(template, name=None, pos=None, rot=None, active=None, tag=None):
    o = {"template": template}
    if name:
        o["name"] = name
    return _place(o, tag, active, pos, rot)


def scaled(colour, k):
    """A "#rrggbb" colour with its channels times k (0..1)."""
    c = colour.lstrip("#")
    ch = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join(f"{min(255, int(v * k)):02x}" for v in ch)


def mesh(kind, colour, emissive=0.0, **extra):
    """A drawn mesh; `emissive` is how much of its own colour it glows with."""
    fields = dict(mesh=kind, colour=colour, **extra)
    if emissive > 0:
        fields["emissive"] = scaled(colour, emissive)
    return beh("MeshRenderer", **fields)


def box(size, trigger=False, centre=None):
    f = {"size": [round(float(v), 4) for v in size]}
    if trigger:
        f["isTrigger"] = True
    if centre:
        f["centre"] = centre
    return beh("BoxCollider", **f)


def visual_box(name, pos, size, colour, emissive=0.0, rot=None):
    """A drawn box without a collider (props, trims)."""
    return obj(name, mesh("box", colour, emissive), pos=pos, scale=size, rot=rot)


def solid_box(name, pos, size, colour, tag=None, emissive=0.0, rot=None, friction=None):
    """A drawn box with a matching solid collider. The mesh is a scaled child so the
    collider keeps world-sized extents."""
    collider = box(size)
    if friction is not None:
        collider["fields"]["friction"] = friction
    return obj(name, collider, pos=pos, rot=rot, tag=tag,
               children=[obj("Look", mesh("box", colour, emissive), scale=size)])


# --- UI ------------------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, raycast=False):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "position": list(pos), "size": list(size)}
    if raycast:
        f["raycastTarget"] = True
    return beh("UiRect", **f)


def fill(raycast=False):
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1), raycast=raycast)


def label(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 80), font=40, colour="#ffffff", bold=False,
          align="center", active=None):
    return obj(name, rect(anchor, pos, size), beh("Text", text=text, fontSize=font, colour=colour, bold=bold,
                                                   alignment=align), active=active)


def panel(name, colour, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 600), radius=28, children=None, active=None,
          fills=False, extra=()):
    r = fill(raycast=True) if fills else rect(anchor, pos, size, raycast=True)
    return obj(name, r, beh("Panel", colour=colour, cornerRadius=radius), *extra, children=children, active=active)


def button(name, caption, bindings, anchor=(0.5, 0.5), pos=(0, 0), size=(360, 120), colour="#2ec27e",
           font=44, icon=None, extra=(), active=None):
    kids = []
    if icon:
        kids.append(obj("Icon", rect((0, 0.5), (size[1] * 0.55, 0), (size[1] * 0.6, size[1] * 0.6)),
                        beh("Image", sprite=icon)))
    if caption:
        # Beside an icon the caption centres in the room the icon leaves.
        room = rect((0, 0), (size[1] * 0.35, 0), (-size[1] * 0.7, 0), anchor_max=(1, 1)) if icon else fill()
        kids.append(obj("Caption", room, beh("Text", text=caption, fontSize=font, bold=True)))
    return obj(name, rect(anchor, pos, size), beh("Image", sprite="rounded", colour=colour),
               beh("Button", onClick=bindings), *extra, children=kids, active=active)


def image(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), colour="#ffffff", active=None, **fields):
    return obj(name, rect(anchor, pos, size), beh("Image", sprite=sprite, colour=colour, **fields), active=active)


def with_shortcuts(root, table):
    """Gives the buttons named in `table` (paths below `root`, e.g. "PausePanel/Card/Resume")
    the actions that press them: "back" (Escape, the pad's east button), "confirm" (the pad's
    south button), "pause" (the pad's Start), "left"/"right" (the d-pad or stick) and
    "focus-lost" (the window losing focus). Returns `root`."""
    for path, actions in table.items():
        o = root
        for name in path.split("/"):
            found = [c for c in o.get("children", []) if c.get("name") == name]
            if len(found) != 1:
                raise SystemExit(f"with_shortcuts: no single '{name}' on the way to {path}")
            o = found[0]
        if not any(b["class"] == "Button" for b in o.get("behaviours", [])):
            raise SystemExit(f"with_shortcuts: {path} is not a button")
        o["behaviours"] = o["behaviours"] + [beh("Shortcut", on=list(actions))]
    return root


def write(relative, data):
    """Writes `data` as compact JSON to `relative` under the output folder."""
    path = output_folder() / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(data, separators=(",", ":"))
    path.write_text(text + "\n", encoding="utf-8")
    return path
