#!/usr/bin/env python3
"""Writes the menu's pictures into assets/sprites/ (a sprite name is looked up there
first):

- env_<name>.png: each environment's catalogue picture, a frame of a run drawn by our own
  renderer (`rollway --screenshot --no-ui` while the bot plays);
- name_empty.png, name_taken.png: the two name-error pictures, a notice drawn by our own UI
  in a throw-away scene and cut out of the screenshot;
- select_ready.png, select_play.png, select_locked.png: the catalogue's select control in
  its three states, drawn here.

    render_sprites.py [ROLLWAY] [OUT]   the game binary (default build/rollway) and the folder
                                     written (default assets/sprites)

Needs a display: run under `xvfb-run -a -s "-screen 0 1600x2800x24"` on a machine without
one. Commit what it writes with it."""

import json
import math
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# Environment, seed and frame of each catalogue picture: a stretch of road with its props.
PREVIEWS = [("city", 7, 300), ("desert", 7, 330), ("snow", 7, 300), ("jungle", 7, 300), ("train", 7, 330)]
PREVIEW_WINDOW = "640x480"


# --- PNG files -----------------------------------------------------------------------------

def write_png(path, width, height, rows, channels=4):
    """rows: one bytes object per row, top first, `channels` bytes a pixel."""
    kind = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def read_png(path, max_rows=None):
    """An 8-bit RGB or RGBA PNG without interlacing -> (width, height, channels, rows); with
    `max_rows`, only that many rows from the top are decoded."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, kind, _, _, interlace = header
    if depth != 8 or kind not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB(A) PNG files without interlacing are read")
    channels = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height if max_rows is None else min(height, max_rows)):
        start = y * (stride + 1)
        kind_of_filter, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def crop_png(source, target, x, y, width, height):
    w, h, channels, rows = read_png(source, y + height)
    if x < 0 or y < 0 or x + width > w or y + height > h:
        raise ValueError(f"{source}: {w}x{h} is too small to cut {width}x{height} at {x},{y}")
    write_png(target, width, height, [r[x * channels:(x + width) * channels] for r in rows[y:y + height]], channels)


# --- pictures drawn by the game ------------------------------------------------------------

def screenshot(rollway, args, target):
    command = [str(rollway), *args, "--screenshot", str(target)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"render_sprites: {' '.join(command)} failed:\n{result.stdout}{result.stderr}")


def previews(rollway, out):
    for env, seed, frames in PREVIEWS:
        with tempfile.TemporaryDirectory() as data:
            screenshot(rollway, ["--scene", "2", "--env", env, "--seed", str(seed), "--autoplay", "--frames",
                                 str(frames), "--window", PREVIEW_WINDOW, "--no-ui", "--data-dir", data],
                       out / f"env_{env}.png")


def notice_scene(icon, text, colour):
    """A 540 x 110 notice at the top of the canvas (the rows read back first): its icon and
    its words."""
    def rect(anchor, pos, size):
        return {"class": "UiRect", "fields": {"anchorMin": anchor, "anchorMax": anchor, "position": pos, "size": size}}

    banner = {"name": "Banner", "behaviours": [rect([0.5, 1], [0, -55], [540, 110])], "children": [
        {"name": "Icon", "behaviours": [rect([0, 0.5], [60, 0], [72, 72]),
                                        {"class": "Image", "fields": {"sprite": icon}}]},
        {"name": "Words", "behaviours": [rect([0.5, 0.5], [45, 0], [420, 90]),
                                         {"class": "Text", "fields": {"text": text, "fontSize": 38, "bold": True}}]}]}
    backdrop = {"name": "Backdrop", "behaviours": [
        {"class": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
        {"class": "Panel", "fields": {"colour": colour, "cornerRadius": 0}}]}
    return {"objects": [{"name": "Canvas", "behaviours": [{"class": "Canvas"}], "children": [backdrop, banner]}]}


NOTICE_COLOUR = "#c0392b"   # the menu's name-error notice
NAME_ERRORS = [("name_empty", "user", "Please type a name"), ("name_taken", "close", "Pick another name"),
               ("name_short", "user", "Use 3 to 24 characters")]


def name_errors(rollway, out):
    scale = 2   # drawn at twice the canvas size, for sharp letters on big screens
    for name, icon, text in NAME_ERRORS:
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            (work / "scenes").mkdir()
            (work / "scenes" / "splash.json").write_text(json.dumps(notice_scene(icon, text, NOTICE_COLOUR)))
            shot = work / "shot.png"
            screenshot(rollway, ["--assets", str(work), "--data-dir", str(work / "data"), "--frames", "3",
                                 "--window", f"{720 * scale}x{1280 * scale}"], shot)
            w, h = 540 * scale, 110 * scale
            crop_png(shot, out / f"{name}.png", (720 * scale - w) // 2, 0, w, h)


# --- pictures drawn here -----------------------------------------------------------------

def hex_colour(text):
    return [int(text[i:i + 2], 16) for i in (1, 3, 5)]


def pill(path, colour, rim, width=880, height=272):
    """A glossy pill with a darker rim, anti-aliased, on a clear background."""
    top, base, edge = [min(255, c + 40) for c in hex_colour(colour)], hex_colour(colour), hex_colour(rim)
    r = height / 2
    rows = []
    for y in range(height):
        line = bytearray()
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            cx = min(max(px, r), width - r)
            d = math.hypot(px - cx, py - r) - r          # signed distance to the outline
            cover = min(1.0, max(0.0, 0.5 - d))
            t = py / height
            fill = [a + (b - a) * t for a, b in zip(top, base)]
            ring = min(1.0, max(0.0, d + 10.5))          # the outer 10 px are the rim
            shade = [f + (e - f) * ring for f, e in zip(fill, edge)]
            if py < height * 0.45 and d < -14:           # a soft shine on the upper part
                shine = 0.18 * (1 - py / (height * 0.45))
                shade = [s + (255 - s) * shine for s in shade]
            line += bytes(int(round(c)) for c in shade) + bytes([int(round(cover * 255))])
        rows.append(bytes(line))
    write_png(path, width, height, rows)


SELECT = [("select_ready", "#3a86ff", "#1f5fcc"), ("select_play", "#2ec27e", "#ffc933"),
          ("select_locked", "#5c6370", "#3a3f48")]


def main():
    rollway = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "rollway"
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "assets" / "sprites"
    if len(sys.argv) > 3 or not rollway.exists():
        sys.exit("usage: render_sprites.py [ROLLWAY] [OUT]  (build the game first)")
    out.mkdir(parents=True, exist_ok=True)
    for name, colour, rim in SELECT:
        pill(out / f"{name}.png", colour, rim)
    previews(rollway, out)
    name_errors(rollway, out)


if __name__ == "__main__":
    main()
