#!/usr/bin/env python3
"""Draws the program's own skin pictures as text sources.

Writes resources/pictures/*.txt in the bitmap-art format of the resource
compiler (tools/rescomp/bitmap_art.h): colour lines "= c RRGGBB" and one
character a pixel.  The pictures are plain geometry (bevels, discs, grooves)
with a deterministic grain, so running it again gives the same files.

    python3 tools/pictures/draw_pictures.py [resources folder]
"""
import math
import os
import sys

KEYS = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@$%&*+-/:;<>?^_|~!"


class Picture:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, rgb):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = rgb

    def text(self, title):
        colours = {}
        for row in self.px:
            for c in row:
                if c not in colours:
                    if len(colours) >= len(KEYS):
                        raise SystemExit(title + ": too many colours")
                    colours[c] = KEYS[len(colours)]
        out = ["# " + title, "# drawn by tools/pictures/draw_pictures.py"]
        for c, k in colours.items():
            out.append("= %s %02X%02X%02X" % (k, c[0], c[1], c[2]))
        for row in self.px:
            out.append("".join(colours[c] for c in row))
        return "\n".join(out) + "\n"


def grey(v):
    v = max(0, min(255, int(v)))
    return (v, v, v)


def tint(base, d):
    return tuple(max(0, min(255, int(c + d))) for c in base)


def grain(x, y, seed):
    # A small deterministic hash: a brushed look from row streaks and noise.
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n >> 28) & 3


def framed_panel(w, h, body, outline, seed):
    """A nine-part panel: 7-pixel rounded bevelled border around a grained body."""
    p = Picture(w, h, body)
    for y in range(h):
        streak = (y * 7 + seed) % 5 == 0
        for x in range(w):
            p.set(x, y, tint(body, grain(x, y, seed) * 2 - 3 + (-4 if streak else 0)))
    for i in range(7):
        light = tint(body, 48 - i * 7)
        dark = tint(body, -70 + i * 9)
        for x in range(i, w - i):
            p.set(x, i, light if i else outline)
            p.set(x, h - 1 - i, dark if i else outline)
        for y in range(i, h - i):
            p.set(i, y, light if i else outline)
            p.set(w - 1 - i, y, dark if i else outline)
    # Rounded outer corners: the three outermost pixels of each corner take
    # the outline's neighbour.
    for cx, cy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        sx = 1 if cx == 0 else -1
        sy = 1 if cy == 0 else -1
        for dx, dy in ((0, 0), (1, 0), (0, 1)):
            p.set(cx + sx * dx, cy + sy * dy, grey(192))
        p.set(cx + sx, cy + sy, outline)
    return p


def knob_body(n):
    """Black disc on white: the mask-like body the knob drawer blits first."""
    p = Picture(n, n, (255, 255, 255))
    r = n / 2.0
    for y in range(n):
        for x in range(n):
            if math.hypot(x + 0.5 - r, y + 0.5 - r) <= r - 0.2:
                p.set(x, y, (0, 0, 0))
    return p


def knob_shade(n):
    """White outside; inside the disc a light from the upper left and a rim."""
    p = Picture(n, n, (255, 255, 255))
    r = n / 2.0
    for y in range(n):
        for x in range(n):
            dx, dy = x + 0.5 - r, y + 0.5 - r
            d = math.hypot(dx, dy)
            if d > r - 0.2:
                continue
            if d > r - 1.4:
                p.set(x, y, grey(70))
                continue
            light = -(dx + dy) / (2 * r)  # -0.7 .. 0.7, bright to the upper left
            level = round(8 * light) * 12 + 168
            p.set(x, y, grey(level))
    c = n // 2
    p.set(c, c, grey(120))
    return p


def skin_knob(n):
    """A coloured knob on a dark plate (descriptor 2)."""
    plate = (58, 62, 70)
    p = Picture(n, n, plate)
    for y in range(n):
        for x in range(n):
            p.set(x, y, tint(plate, grain(x, y, 5)))
    r = n / 2.0 - 1
    for y in range(n):
        for x in range(n):
            dx, dy = x + 0.5 - n / 2.0, y + 0.5 - n / 2.0
            d = math.hypot(dx, dy)
            if d > r:
                continue
            if d > r - 1.5:
                p.set(x, y, (22, 24, 28))
                continue
            light = -(dx + dy) / (2 * r)
            p.set(x, y, tint((118, 126, 140), round(6 * light) * 12))
    return p


def slider_track(w, h):
    """Descriptor 4: a panel with a sunken slot along its middle."""
    p = Picture(w, h, (150, 154, 160))
    for y in range(h):
        for x in range(w):
            p.set(x, y, tint((150, 154, 160), grain(x, y, 11) * 2))
    for x in range(w):
        p.set(x, 0, grey(220))
        p.set(x, h - 1, grey(80))
    for y in range(h):
        p.set(0, y, grey(220))
        p.set(w - 1, y, grey(80))
    mid = h // 2
    for x in range(4, w - 4):
        p.set(x, mid - 2, grey(60))
        p.set(x, mid - 1, grey(30))
        p.set(x, mid, grey(30))
        p.set(x, mid + 1, grey(235))
    for x in range(6, w - 6, 6):
        p.set(x, h - 4, grey(90))
        p.set(x, h - 3, grey(90))
    return p


def slider_thumb(w, h):
    """Descriptor 5: a raised cap with a marker line in its middle."""
    p = Picture(w, h, (196, 200, 206))
    for y in range(h):
        for x in range(w):
            p.set(x, y, tint((196, 200, 206), (h / 2 - y) * 2))
    for x in range(w):
        p.set(x, 0, grey(250))
        p.set(x, h - 1, grey(50))
        p.set(x, h - 2, grey(110))
    for y in range(h):
        p.set(0, y, grey(250))
        p.set(w - 1, y, grey(50))
        p.set(w - 2, y, grey(110))
    for y in range(3, h - 3):
        p.set(w // 2 - 1, y, grey(40))
        p.set(w // 2, y, grey(240))
    return p


def fader_track(w, h):
    """The fader: a dark slot down the middle with a scale, 8-row end caps."""
    body = (84, 90, 98)
    p = Picture(w, h, body)
    for y in range(h):
        for x in range(w):
            p.set(x, y, tint(body, grain(x, y, 17)))
    for y in range(h):
        p.set(0, y, grey(140))
        p.set(w - 1, y, grey(40))
        p.set(w // 2 - 1, y, grey(16))
        p.set(w // 2, y, grey(16))
        p.set(w // 2 + 1, y, grey(150))
    for y in range(8, h - 8, 10):
        for x in (2, 3, w - 4, w - 3):
            p.set(x, y, grey(200))
    for y in list(range(8)) + list(range(h - 8, h)):
        for x in range(w):
            p.set(x, y, tint(body, 30 if y < 8 else -20))
    for x in range(w):
        p.set(x, 0, grey(180))
        p.set(x, h - 1, grey(24))
    return p


def keyboard(octaves):
    """Descriptor 6: the keyboard window's keys, 84 pixels an octave, 44 high.

    White keys 12 pixels wide with black gaps, their lowest rows shaded;
    black keys 7 x 29 at 8, 22, 43, 57 and 71 with a lit left edge and a
    grey lower end."""
    w, h = 84 * octaves, 44
    p = Picture(w, h, grey(255))
    for x in range(w):
        for y in (h - 2, h - 1):
            p.set(x, y, grey(200 if y == h - 2 else 150))
    for x in range(12, w, 12):
        for y in range(h):
            p.set(x, y, grey(0))
    for x in range(w):
        p.set(x, 0, grey(0))
    for o in range(octaves):
        for offset in (8, 22, 43, 57, 71):
            left = 84 * o + offset
            for y in range(29):
                for x in range(left, left + 7):
                    p.set(x, y, grey(0))
            for y in range(1, 25):
                p.set(left + 1, y, grey(90))
            for y in range(25, 29):
                for x in range(left + 1, left + 6):
                    p.set(x, y, grey(60))
    return p


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    folder = os.path.join(root, "pictures")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "frame984.txt": ("frame A: corners 7 x 7 around 50 x 120 tiles",
                         framed_panel(64, 134, (176, 182, 190), (32, 38, 46), 1)),
        "frame989.txt": ("frame B: corners 7 x 7 around 50 x 26 tiles",
                         framed_panel(64, 40, (122, 138, 160), (20, 28, 40), 2)),
        "skin2.txt": ("skin descriptor 2: the value knob", skin_knob(34)),
        "skin4.txt": ("skin descriptor 4: the slider track", slider_track(120, 20)),
        "skin5.txt": ("skin descriptor 5: the slider thumb", slider_thumb(24, 20)),
        "skin6.txt": ("skin descriptor 6: the keyboard window's keys", keyboard(5)),
        "fader.txt": ("the fader track, 8-row caps at both ends", fader_track(14, 431)),
    }
    for n in range(9, 38, 2):
        pictures["knob%02d.txt" % n] = ("round knob body, %d pixels" % n, knob_body(n))
        pictures["knob%02d_shade.txt" % n] = ("round knob shading, %d pixels" % n, knob_shade(n))
    for name, (title, picture) in sorted(pictures.items()):
        with open(os.path.join(folder, name), "w") as f:
            f.write(picture.text(title))


if __name__ == "__main__":
    main()
