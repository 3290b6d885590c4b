#!/usr/bin/env python3
"""Draws the day cards of the daily rewards panel into assets/sprites/: for days 1 to 6
and for the larger day 7, one picture per state (not yet available, claimable, claimed),
and the soft halo of the ready signs.
Run `tools/spritegen/reward_cards.py` and commit the pictures it writes with it.

A card's top and bottom bands stay dark in every state: the scene writes "DAY N" and the
coin amount over them in white."""

import math
from pathlib import Path

from paint import (Canvas, box, circle, cut, hex_colour, intersect, polygon, ring, segment, star, union,
                   vertical)

SPRITES = Path(__file__).resolve().parents[2] / "assets" / "sprites"
SCALE = 2                       # pixels per canvas unit: crisp on phones wider than 720
DAY = (190, 236)                # canvas units, as laid out by tools/scenegen/rewards.py
DAY7 = (610, 200)
BAND_TOP, BAND_BOTTOM = 50, 56  # dark bands for the captions (day 7: 46 and 50)

STATES = {
    "locked": dict(top="#353e59", bottom="#232a3e", outline="#4a5573"),
    "ready": dict(top="#ffd54a", bottom="#ff9420", outline="#fff6cf"),
    "claimed": dict(top="#3ccb88", bottom="#1c8455", outline="#98f2c6"),
}
STATES7 = {
    "locked": dict(top="#41306a", bottom="#271c44", outline="#5f4c91"),
    "ready": dict(top="#b45cff", bottom="#ff4f9d", outline="#ffe7a3"),
    "claimed": dict(top="#3ccb88", bottom="#1c8455", outline="#98f2c6"),
}


def card(size, look, band_top, band_bottom, radius=26, outline=4):
    w, h = size[0] * SCALE, size[1] * SCALE
    c = Canvas(w, h)
    r, o = radius * SCALE, outline * SCALE
    shape = box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)
    c.fill(shape, hex_colour(look["outline"]))
    inner = box(w / 2, h / 2, w / 2 - 1 - o, h / 2 - 1 - o, r - o)
    c.fill(inner, vertical(look["top"], look["bottom"], 0, h))
    c.fill(intersect(inner, box(w / 2, band_top * SCALE / 2, w / 2, band_top * SCALE / 2)), (0, 0, 0, 0.28),
           bounds=(0, 0, w, band_top * SCALE + 1))
    c.fill(intersect(inner, box(w / 2, h - band_bottom * SCALE / 2, w / 2, band_bottom * SCALE / 2)),
           (0, 0, 0, 0.28), bounds=(0, h - band_bottom * SCALE - 1, w, h))
    return c


def around(cx, cy, r):
    return (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2)


def rays(c, cx, cy, reach, colour, count=12):
    """Soft sun rays behind a prize."""
    base = hex_colour(colour)

    def shade(x, y):
        a = math.atan2(y - cy, x - cx)
        d = math.hypot(x - cx, y - cy)
        beam = max(0.0, math.cos(a * count / 2) ** 2 * 1.6 - 0.6)
        fall = max(0.0, 1 - d / reach)
        return (base[0], base[1], base[2], base[3] * beam * fall)
    c.fill(circle(cx, cy, reach), shade, bounds=around(cx, cy, reach))


def sparkle(c, cx, cy, r, colour="#ffffff"):
    c.fill(star(cx, cy, r, r * 0.28, points=4, turn=-90), hex_colour(colour), bounds=around(cx, cy, r))


def gift(c, cx, cy, s, body, side, ribbon):
    """A wrapped present, `s` pixels across, centred on (cx, cy)."""
    bw, bh = s * 0.40, s * 0.27
    lid_y = cy - s * 0.12
    bounds = around(cx, cy, s * 0.6)
    c.fill(box(cx, cy + s * 0.16, bw, bh, s * 0.04), hex_colour(body), bounds)
    c.fill(box(cx + bw * 0.5, cy + s * 0.16, bw * 0.5, bh, s * 0.04), hex_colour(side, 0.55), bounds)
    c.fill(box(cx, lid_y, bw * 1.14, s * 0.09, s * 0.04), hex_colour(body), bounds)
    c.fill(box(cx, cy + s * 0.11, s * 0.07, s * 0.32), hex_colour(ribbon), bounds)
    c.fill(box(cx, lid_y, bw * 1.14, s * 0.03), hex_colour(ribbon), bounds)
    for sx in (-1, 1):
        c.fill(ring(cx + sx * s * 0.13, lid_y - s * 0.17, s * 0.1, s * 0.035), hex_colour(ribbon), bounds)
    c.fill(circle(cx, lid_y - s * 0.11, s * 0.05), hex_colour(ribbon), bounds)


def padlock(c, cx, cy, s, body, glyph):
    """A round badge with a padlock, `s` pixels across."""
    bounds = around(cx, cy, s * 0.55)
    c.fill(circle(cx, cy, s * 0.5), hex_colour(body), bounds)
    shackle = intersect(ring(cx, cy - s * 0.06, s * 0.16, s * 0.05), box(cx, cy - s * 0.2, s * 0.3, s * 0.16))
    legs = union(box(cx - s * 0.16, cy - s * 0.02, s * 0.05, s * 0.06), box(cx + s * 0.16, cy - s * 0.02, s * 0.05, s * 0.06))
    c.fill(union(shackle, legs), hex_colour(glyph), bounds)
    c.fill(cut(box(cx, cy + s * 0.14, s * 0.25, s * 0.18, s * 0.04), circle(cx, cy + s * 0.11, s * 0.05)),
           hex_colour(glyph), bounds)


def tick(c, cx, cy, s, disc, mark):
    bounds = around(cx, cy, s * 0.55)
    c.fill(circle(cx, cy + s * 0.02, s * 0.5), (0, 0, 0, 0.18), bounds)
    c.fill(circle(cx, cy, s * 0.5), hex_colour(disc), bounds)
    c.fill(union(segment(cx - s * 0.24, cy + s * 0.01, cx - s * 0.06, cy + s * 0.19, s * 0.07),
                 segment(cx - s * 0.06, cy + s * 0.19, cx + s * 0.26, cy - s * 0.17, s * 0.07)), hex_colour(mark), bounds)


def coin(c, cx, cy, r):
    bounds = around(cx, cy, r)
    c.fill(circle(cx, cy, r), hex_colour("#e8a317"), bounds)
    c.fill(circle(cx, cy - r * 0.06, r * 0.9), hex_colour("#ffd23f"), bounds)
    c.fill(ring(cx, cy - r * 0.06, r * 0.62, r * 0.08), hex_colour("#f4b400"), bounds)


def chest(c, cx, cy, s, wood, dark, trim):
    """A treasure chest, `s` pixels across."""
    bounds = (cx - s * 0.6, cy - s * 0.5, cx + s * 0.6, cy + s * 0.45)
    w = s * 0.5
    body = box(cx, cy + s * 0.12, w, s * 0.22, s * 0.04)
    lid = intersect(box(cx, cy - s * 0.02, w, s * 0.36, s * 0.2), box(cx, cy - s * 0.15, w + 2, s * 0.2))
    c.fill(body, hex_colour(wood), bounds)
    c.fill(lid, hex_colour(dark), bounds)
    c.fill(box(cx, cy - s * 0.09, w, s * 0.025), hex_colour(trim), bounds)
    for sx in (-1, 1):
        c.fill(intersect(box(cx + sx * w * 0.62, cy, s * 0.05, s * 0.4), union(body, lid)), hex_colour(trim), bounds)
    c.fill(box(cx, cy - s * 0.02, s * 0.09, s * 0.11, s * 0.025), hex_colour(trim), bounds)
    c.fill(circle(cx, cy - s * 0.03, s * 0.03), hex_colour(dark), bounds)


def day_card(state):
    look = STATES[state]
    c = card(DAY, look, BAND_TOP, BAND_BOTTOM)
    cx, cy, s = DAY[0] * SCALE / 2, (BAND_TOP + (DAY[1] - BAND_TOP - BAND_BOTTOM) / 2) * SCALE, 104 * SCALE
    if state == "locked":
        gift(c, cx, cy, s, "#56617f", "#3c4560", "#6b7695")
        padlock(c, cx + s * 0.3, cy + s * 0.26, s * 0.38, "#1b2030", "#aab3c9")
    elif state == "ready":
        rays(c, cx, cy, s * 0.7, "#ffffff", count=12)
        gift(c, cx, cy, s, "#e63946", "#9e1c2a", "#ffe45e")
        sparkle(c, cx - s * 0.42, cy - s * 0.3, s * 0.09)
        sparkle(c, cx + s * 0.43, cy - s * 0.18, s * 0.06)
        sparkle(c, cx + s * 0.36, cy + s * 0.34, s * 0.07)
    else:
        tick(c, cx, cy, s * 0.78, "#ffffff", "#1c8455")
    return c


def day7_card(state):
    look = STATES7[state]
    band_top, band_bottom = 46, 50
    c = card(DAY7, look, band_top, band_bottom, radius=30, outline=5 if state == "ready" else 4)
    w = DAY7[0] * SCALE
    cx, cy, s = w / 2, (band_top + (DAY7[1] - band_top - band_bottom) / 2) * SCALE, 112 * SCALE
    if state == "locked":
        chest(c, cx, cy, s, "#5a4a86", "#4a3c72", "#7562a8")
        padlock(c, cx + s * 0.42, cy + s * 0.2, s * 0.36, "#1b1430", "#b9a9e6")
        for sx in (-1, 1):
            c.fill(star(cx + sx * s * 1.5, cy, s * 0.22, s * 0.1), hex_colour("#4e3f7c"), bounds=around(cx + sx * s * 1.5, cy, s * 0.25))
    elif state == "ready":
        rays(c, cx, cy, s * 1.5, "#ffe7a3", count=14)
        for sx in (-1, 1):
            for i, (dx, dy, r) in enumerate(((0.95, 0.22, 0.13), (1.18, 0.26, 0.11), (1.06, 0.05, 0.12), (1.35, 0.1, 0.09))):
                coin(c, cx + sx * s * dx, cy + s * dy, s * r)
            c.fill(star(cx + sx * s * 1.75, cy - s * 0.08, s * 0.2, s * 0.09), hex_colour("#ffd23f"),
                   bounds=around(cx + sx * s * 1.75, cy - s * 0.08, s * 0.22))
        chest(c, cx, cy, s, "#a8602c", "#7a3f18", "#ffd23f")
        sparkle(c, cx - s * 0.55, cy - s * 0.38, s * 0.1)
        sparkle(c, cx + s * 0.6, cy - s * 0.32, s * 0.08)
    else:
        tick(c, cx, cy, s * 0.8, "#ffffff", "#1c8455")
        for sx in (-1, 1):
            c.fill(star(cx + sx * s * 1.2, cy, s * 0.24, s * 0.11), hex_colour("#ffd23f"),
                   bounds=around(cx + sx * s * 1.2, cy, s * 0.26))
    return c


def glow():
    """A soft white halo (the scene tints it) for the ready signs."""
    size = 256
    c = Canvas(size, size)
    mid = size / 2

    def shade(x, y):
        # Solid to half the radius (behind the button it rings), then fading out.
        t = max(0.0, min(1.0, 2 * (1 - math.hypot(x - mid, y - mid) / mid)))
        return (1.0, 1.0, 1.0, t * t * (3 - 2 * t))
    c.fill(circle(mid, mid, mid), shade)
    return c


def main():
    glow().write_png(SPRITES / "reward_glow.png")
    print("wrote reward_glow.png")
    for state in STATES:
        day_card(state).write_png(SPRITES / f"reward_day_{state}.png")
        day7_card(state).write_png(SPRITES / f"reward_day7_{state}.png")
        print(f"wrote reward_day_{state}.png, reward_day7_{state}.png")


if __name__ == "__main__":
    main()
