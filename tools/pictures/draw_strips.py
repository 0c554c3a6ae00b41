#!/usr/bin/env python3
"""Draws the program's own one-bit images as text sources.

Writes, under the resources folder:
  strips/small_icons_*.txt   the small icons (25 x 16) of lists and boxes:
                             icon 1 and the 19 strips that follow it
  strips/caption_set_*.txt   the icon sets of button captions (set E's
                             first six: the event list's kind filters)
  pictures/hand_scroll*.txt  the 28 x 28 hand-scroll images
  cursors/hand_scroll*.txt   the hand-scroll cursors (idle and 8 directions)

Strips are in the strip-art format of the resource compiler
(tools/rescomp/strip_art.h), the images in its bitmap-art format and the
cursors in its cursor-art format.  Everything is plain geometry, so running
it again gives the same files.

    python3 tools/pictures/draw_strips.py [resources folder]
"""
import math
import os
import sys

STRIP_LENGTHS = [10, 17, 15, 14, 14, 13, 14, 17, 14, 17, 15, 14, 20, 18, 15, 16, 24, 20, 21]

DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[False] * w for _ in range(h)]

    def set(self, x, y, on=True):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = on

    def hline(self, x, y, n):
        for i in range(n):
            self.set(x + i, y)

    def vline(self, x, y, n):
        for i in range(n):
            self.set(x, y + i)

    def frame(self, x, y, w, h):
        self.hline(x, y, w)
        self.hline(x, y + h - 1, w)
        self.vline(x, y, h)
        self.vline(x + w - 1, y, h)

    def fill(self, x, y, w, h):
        for j in range(h):
            self.hline(x, y + j, w)

    def text(self, x, y, s):
        for ch in s:
            for j, row in enumerate(DIGITS[ch]):
                for i, c in enumerate(row):
                    if c == "#":
                        self.set(x + i, y + j)
            x += 4

    def rows(self, ink="@", paper="."):
        return ["".join(ink if p else paper for p in row) for row in self.px]


# The left half of a small icon tells its strip: 19 small emblems in an
# 8 x 8 square.
def emblem(img, strip, x, y):
    k = strip % 19
    if k == 0:
        img.frame(x, y, 8, 8)
    elif k == 1:
        img.fill(x + 1, y + 1, 6, 6)
    elif k == 2:
        for i in range(8):
            img.set(x + i, y + i)
            img.set(x + 7 - i, y + i)
    elif k == 3:
        img.hline(x, y + 3, 8)
        img.vline(x + 3, y, 8)
    elif k == 4:
        for i in range(4):
            img.hline(x + 3 - i, y + i * 2, 2 * i + 2)
            img.hline(x + 3 - i, y + i * 2 + 1, 2 * i + 2)
    elif k == 5:
        for i in range(4):
            img.hline(x, y + 2 * i, 8)
    elif k == 6:
        for i in range(4):
            img.vline(x + 2 * i, y, 8)
    elif k == 7:
        img.frame(x, y, 8, 8)
        img.fill(x + 3, y + 3, 2, 2)
    elif k == 8:
        for j in range(8):
            for i in range(8):
                if (i + j) % 2 == 0:
                    img.set(x + i, y + j)
    elif k == 9:
        img.vline(x + 5, y, 7)
        img.fill(x + 2, y + 5, 3, 3)
    elif k == 10:
        img.frame(x + 1, y, 6, 8)
        img.hline(x + 2, y + 2, 4)
        img.hline(x + 2, y + 4, 4)
    elif k == 11:
        for i in range(8):
            img.set(x + i, y + 7 - i)
        img.hline(x, y + 7, 8)
        img.vline(x + 7, y, 8)
    elif k == 12:
        img.frame(x, y + 2, 8, 4)
        img.vline(x + 3, y, 8)
    elif k == 13:
        img.fill(x, y, 4, 4)
        img.fill(x + 4, y + 4, 4, 4)
    elif k == 14:
        img.frame(x, y, 8, 8)
        img.frame(x + 2, y + 2, 4, 4)
    elif k == 15:
        img.hline(x, y + 7, 8)
        img.vline(x, y, 8)
        img.vline(x + 3, y + 3, 5)
        img.vline(x + 6, y + 5, 3)
    elif k == 16:
        for i in range(0, 8, 2):
            img.vline(x + i, y + 7 - i, i + 1)
    elif k == 17:
        img.hline(x + 2, y, 4)
        img.hline(x + 2, y + 7, 4)
        img.vline(x, y + 2, 4)
        img.vline(x + 7, y + 2, 4)
        img.set(x + 1, y + 1)
        img.set(x + 6, y + 1)
        img.set(x + 1, y + 6)
        img.set(x + 6, y + 6)
    else:
        img.fill(x, y, 8, 2)
        img.fill(x, y + 6, 8, 2)
        img.vline(x + 3, y, 8)
        img.vline(x + 4, y, 8)


def small_icon(number, strip):
    img = Image(25, 16)
    img.frame(1, 1, 23, 14)
    emblem(img, strip, 3, 4)
    s = str(number)
    img.text(23 - 4 * len(s), 6, s)
    return img


def write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def strip_file(path, title, w, h, pad, images):
    out = ["# " + title, "# drawn by tools/pictures/draw_strips.py", "size %d %d pad %d" % (w, h, pad)]
    for note, img in images:
        out.append("image " + note)
        out.extend(img.rows())
    write(path, out)


def arrow(img, cx, cy, dx, dy, n):
    # a filled arrow head pointing (dx, dy), its tip at (cx, cy)
    for i in range(n):
        for j in range(-i, i + 1):
            if dx:
                img.set(cx - dx * i, cy + j)
            else:
                img.set(cx + j, cy - dy * i)


def caption_set(w, h, count, seed):
    images = []
    for k in range(count):
        img = Image(w, h)
        cx, cy = w // 2, h // 2
        shape = (k + seed) % 12
        if shape == 0:
            arrow(img, cx, 3, 0, -1, 6)
        elif shape == 1:
            arrow(img, cx, h - 4, 0, 1, 6)
        elif shape == 2:
            arrow(img, 3, cy, -1, 0, 6)
        elif shape == 3:
            arrow(img, w - 4, cy, 1, 0, 6)
        elif shape == 4:
            img.fill(cx - 5, cy - 1, 10, 2)
            img.fill(cx - 1, cy - 5, 2, 10)
        elif shape == 5:
            img.fill(cx - 5, cy - 1, 10, 2)
        elif shape == 6:
            img.frame(cx - 5, cy - 5, 10, 10)
        elif shape == 7:
            img.fill(cx - 4, cy - 4, 8, 8)
        elif shape == 8:
            for i in range(10):
                img.set(cx - 5 + i, cy - 5 + i)
                img.set(cx + 4 - i, cy - 5 + i)
        elif shape == 9:
            for i in range(0, 10, 3):
                img.fill(cx - 5 + i, cy + 4 - i, 2, i + 2)
        elif shape == 10:
            img.vline(cx - 3, cy - 5, 10)
            img.vline(cx + 2, cy - 5, 10)
            img.vline(cx - 2, cy - 5, 10)
            img.vline(cx + 3, cy - 5, 10)
        else:
            arrow(img, cx + 4, cy, 1, 0, 6)
            img.fill(cx - 6, cy - 4, 2, 9)
        images.append(("%c" % (65 + k), img))
    return images


# The event list's kind-filter buttons (set E, A to F): one picture a kind,
# drawn inside the 24 x 24 face the button puts under it.
def keyboard(img, top):
    # three white keys with two black keys between them
    for k in range(3):
        img.frame(4 + 6 * k, top, 7, 24 - top)
    img.fill(9, top, 3, (24 - top) // 2 + 1)
    img.fill(15, top, 3, (24 - top) // 2 + 1)


def big_digits(img, x, y, s):
    # the digits at twice their size
    for ch in s:
        for j, row in enumerate(DIGITS[ch]):
            for i, c in enumerate(row):
                if c == "#":
                    img.fill(x + 2 * i, y + 2 * j, 2, 2)
        x += 8


def kind_picture(kind):
    img = Image(28, 28)
    if kind == 0:
        # notes: an eighth note
        for j in range(-3, 4):
            for i in range(-5, 6):
                if (i * i) * 9 + (j * j) * 25 <= 225:
                    img.set(10 + i, 19 + j)
        img.vline(14, 4, 15)
        img.vline(15, 4, 15)
        for i in range(6):
            img.vline(16 + i, 5 + i, 3)
        img.vline(21, 11, 4)
        img.vline(20, 14, 2)
    elif kind == 1:
        # poly pressure: an arrow of its own pressing each key, each as hard
        for k, n in enumerate((2, 5, 3)):
            cx = 7 + 6 * k
            img.vline(cx, 3, n + 1)
            arrow(img, cx, 6 + n, 0, 1, 3)
        keyboard(img, 14)
    elif kind == 2:
        # control change: two faders at different settings
        for cx, knob in ((9, 7), (18, 16)):
            img.vline(cx, 3, 21)
            img.fill(cx - 3, knob, 7, 3)
        img.hline(3, 24, 19)
    elif kind == 3:
        # program change: a patch number in its display
        img.frame(4, 6, 20, 16)
        big_digits(img, 7, 9, "12")
    elif kind == 4:
        # channel pressure: one plate pressing every key at once
        arrow(img, 13, 9, 0, 1, 5)
        img.vline(13, 3, 2)
        img.fill(4, 10, 19, 2)
        keyboard(img, 14)
    else:
        # pitch bend: a bend up and down about the middle
        for x in range(3, 25, 2):
            img.set(x, 13)
        last = None
        for x in range(3, 24):
            y = 13 - int(round(8 * math.sin(2 * math.pi * (x - 3) / 20.0)))
            if last is not None:
                for yy in range(min(y, last), max(y, last) + 1):
                    img.set(x, yy)
            img.set(x, y)
            img.set(x, y + 1)
            last = y
    return img


def filter_set():
    images = [("%c" % (65 + k), kind_picture(k)) for k in range(6)]
    return images + caption_set(28, 28, 8, 0)[6:]


def hand(w, h, horizontal, vertical):
    img = Image(w, h)
    cx, cy = w // 2, h // 2
    img.frame(cx - 3, cy - 3, 7, 7)
    if horizontal:
        img.hline(3, cy, w - 6)
        arrow(img, 1, cy, -1, 0, 5)
        arrow(img, w - 2, cy, 1, 0, 5)
    if vertical:
        img.vline(cx, 3, h - 6)
        arrow(img, cx, 1, 0, -1, 5)
        arrow(img, cx, h - 2, 0, 1, 5)
    return img


def bitmap_file(path, title, img):
    out = ["# " + title, "# drawn by tools/pictures/draw_strips.py", "= 0 FFFFFF", "= 1 000000"]
    out.extend(img.rows("1", "0"))
    write(path, out)


def cursor_file(path, title, dx, dy, horizontal=True, vertical=True):
    img = Image(32, 32)
    cx, cy = 15, 15
    img.frame(cx - 3, cy - 3, 7, 7)
    if dx == 0 and dy == 0:
        if horizontal:
            arrow(img, 2, cy, -1, 0, 4)
            arrow(img, 28, cy, 1, 0, 4)
        if vertical:
            arrow(img, cx, 2, 0, -1, 4)
            arrow(img, cx, 28, 0, 1, 4)
    else:
        for i in range(5, 12):
            img.set(cx + dx * i, cy + dy * i)
            img.set(cx + dx * i + (1 if dy else 0), cy + dy * i + (1 if dx else 0))
        tx, ty = cx + dx * 13, cy + dy * 13
        for i in range(4):
            for j in range(-i, i + 1):
                if dx and dy:
                    img.set(tx - dx * i + j * (1 if j > 0 else 0), ty - dy * i - j * (1 if j < 0 else 0))
                    img.set(tx - dx * i, ty - dy * i + j)
                    img.set(tx - dx * i + j, ty - dy * i)
                elif dx:
                    img.set(tx - dx * i, ty + j)
                else:
                    img.set(tx + j, ty - dy * i)
    # white outline around the ink so that the cursor shows on dark content
    out = [["."] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            if img.px[y][x]:
                out[y][x] = "X"
                for ox in (-1, 0, 1):
                    for oy in (-1, 0, 1):
                        xx, yy = x + ox, y + oy
                        if 0 <= xx < 32 and 0 <= yy < 32 and not img.px[yy][xx]:
                            out[yy][xx] = "o"
    lines = ["# " + title, "# drawn by tools/pictures/draw_strips.py", "hotspot %d %d" % (cx, cy)]
    lines.extend("".join(r) for r in out)
    write(path, lines)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    os.makedirs(os.path.join(root, "strips"), exist_ok=True)
    strip_file(os.path.join(root, "strips", "small_icons_00.txt"), "small icon 1", 25, 16, 32,
               [("1", small_icon(1, 18))])
    number = 2
    for s, n in enumerate(STRIP_LENGTHS):
        images = []
        for i in range(n):
            images.append((str(number) if number <= 324 else "unnumbered", small_icon(number, s)))
            number += 1
        number += 1  # the free number after each strip
        strip_file(os.path.join(root, "strips", "small_icons_%02d.txt" % (s + 1)), "small icon strip %d" % (s + 1),
                   25, 16, 32, images)
    strip_file(os.path.join(root, "strips", "caption_set_a.txt"), "caption icons after '~'", 16, 16, 16,
               caption_set(16, 16, 12, 0))
    strip_file(os.path.join(root, "strips", "caption_set_b.txt"), "caption icons after '}'", 16, 16, 16,
               caption_set(16, 16, 10, 4))
    strip_file(os.path.join(root, "strips", "caption_set_c.txt"), "caption icons after 0xD9", 16, 16, 16,
               caption_set(16, 16, 5, 8))
    strip_file(os.path.join(root, "strips", "caption_set_d.txt"), "wide caption icons after 0xA3", 32, 16, 32,
               caption_set(32, 16, 6, 2))
    strip_file(os.path.join(root, "strips", "caption_set_d_tall.txt"), "the tall caption icon B after 0xA3",
               16, 32, 16, caption_set(16, 32, 1, 1))
    strip_file(os.path.join(root, "strips", "caption_set_e.txt"), "large caption icons after '{'", 28, 28, 32,
               filter_set())
    bitmap_file(os.path.join(root, "pictures", "hand_scroll_h.txt"), "hand scroll: horizontal", hand(28, 28, True, False))
    bitmap_file(os.path.join(root, "pictures", "hand_scroll_v.txt"), "hand scroll: vertical", hand(28, 28, False, True))
    bitmap_file(os.path.join(root, "pictures", "hand_scroll_hv.txt"), "hand scroll: both", hand(28, 28, True, True))
    cursors = [("300", "idle, horizontal", 0, 0, True, False), ("301", "idle, vertical", 0, 0, False, True),
               ("302", "idle, both", 0, 0, True, True), ("303", "up", 0, -1), ("304", "up right", 1, -1),
               ("305", "right", 1, 0), ("306", "down right", 1, 1), ("307", "down", 0, 1),
               ("308", "down left", -1, 1), ("309", "left", -1, 0), ("310", "up left", -1, -1)]
    for c in cursors:
        cursor_file(os.path.join(root, "cursors", "cursor%s.txt" % c[0]), "hand scroll cursor %s: %s" % (c[0], c[1]),
                    *c[2:])


main()
