"""A tiny signed-distance painter for UI pictures: shapes filled with flat or shaded
colours, antialiased by their distance, written as straight-alpha RGBA PNG files.
Standard library only, so every machine that builds the game can redraw the art."""

import math
import struct
import zlib


# --- signed distances (negative inside), in pixels, y downwards -------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        pax, pay, bax, bay = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (pax * bax + pay * bay) / max(bax * bax + bay * bay, 1e-9)))
        return math.hypot(pax - bax * h, pay - bay * h) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        sign = 1.0
        n = len(points)
        for i in range(n):
            (xi, yi), (xj, yj) = points[i], points[i - 1]
            ex, ey, wx, wy = xj - xi, yj - yi, x - xi, y - yi
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * t, wy - ey * t
            best = min(best, bx * bx + by * by)
            c1, c2, c3 = y >= yi, y < yj, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
        return sign * math.sqrt(best)
    return d


def ring(cx, cy, r, half):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - half


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def star(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(turn + 180.0 * i / points)
        r = inner if i % 2 else outer
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return polygon(pts)


# --- colours --------------------------------------------------------------------------------------

def hex_colour(text, alpha=1.0):
    t = text.lstrip("#")
    return (int(t[0:2], 16) / 255, int(t[2:4], 16) / 255, int(t[4:6], 16) / 255, alpha)


def vertical(top, bottom, y0, y1):
    """A shade from `top` at y0 to `bottom` at y1."""
    a, b = hex_colour(top), hex_colour(bottom)

    def shade(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(y1 - y0, 1e-9)))
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))
    return shade


class Canvas:
    """Pixels in straight alpha, composited front over back."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, colour, bounds=None, soft=1.0):
        """Paints `shape` in a colour (r, g, b, a) or a shade function of (x, y). `bounds`
        (x0, y0, x1, y1) limits the pixels visited; `soft` widens the edge (a blur)."""
        x0, y0, x1, y1 = bounds or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        shaded = callable(colour)
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                d = shape(x + 0.5, y + 0.5)
                cover = 0.5 - d / soft
                if cover <= 0:
                    continue
                r, g, b, a = colour(x + 0.5, y + 0.5) if shaded else colour
                a *= min(cover, 1.0)
                if a <= 0:
                    continue
                p = self.px[row + x]
                out = a + p[3] * (1 - a)
                if out > 0:
                    k = p[3] * (1 - a)
                    p[0] = (r * a + p[0] * k) / out
                    p[1] = (g * a + p[1] * k) / out
                    p[2] = (b * a + p[2] * k) / out
                p[3] = out

    def write_png(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
            chunk(b"IEND", b"")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png)
