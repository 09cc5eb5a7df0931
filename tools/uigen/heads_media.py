#!/usr/bin/env python3
"""Draws the pictures of the windows over scene objects and of the buff strips: the damage-number glyphs of the
"BLOODNUMBER" imageset (white, tinted by the windows' colours) and the buff pictures "buff_<IconID>.dds"."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from uigen import write_dds, write_png  # noqa: E402

GLYPH_W, GLYPH_H = 18, 26
# Seven segments: top, upper left, upper right, middle, lower left, lower right, bottom.
SEGMENTS = {
    "0": "abcefg", "1": "cf", "2": "acdeg", "3": "acdfg", "4": "bcdf",
    "5": "abdfg", "6": "abdefg", "7": "acf", "8": "abcdefg", "9": "abcdfg", "-": "d",
}
GLYPHS = "0123456789-ME"


def segment_hit(segment, x, y):
    t = 3  # stroke
    w, h = GLYPH_W - 4, GLYPH_H - 4
    x, y = x - 2, y - 2
    mid = h // 2
    boxes = {
        "a": (0, 0, w, t), "d": (0, mid - t // 2, w, mid + t - t // 2), "g": (0, h - t, w, h),
        "b": (0, 0, t, mid), "c": (w - t, 0, w, mid), "e": (0, mid, t, h), "f": (w - t, mid, w, h),
    }
    x0, y0, x1, y1 = boxes[segment]
    return x0 <= x < x1 and y0 <= y < y1


def letter_hit(letter, x, y):
    t = 3
    w, h = GLYPH_W - 4, GLYPH_H - 4
    x, y = x - 2, y - 2
    if not (0 <= x < w and 0 <= y < h):
        return False
    if letter == "M":  # two posts and a V between them
        if x < t or x >= w - t:
            return True
        return y < h * 0.6 and abs(x - w / 2 + 0.5) <= t / 2 + abs(y - h * 0.6) * (w / 2 - t) / (h * 0.6)\
            and abs(abs(x - w / 2 + 0.5) - (h * 0.6 - y) * (w / 2 - t) / (h * 0.6)) < t * 0.8
    if letter == "E":
        return x < t or y < t or y >= h - t or (h // 2 - 1 <= y < h // 2 + 2 and x < w - 3)
    return False


def bloodnumber(x, y):
    index, local = divmod(x, GLYPH_W)
    if index >= len(GLYPHS):
        return (0, 0, 0, 0)
    glyph = GLYPHS[index]
    if glyph in SEGMENTS:
        hit = any(segment_hit(s, local, y) for s in SEGMENTS[glyph])
    else:
        hit = letter_hit(glyph, local, y)
    if hit:
        return (255, 255, 255, 255)
    # A dark rim makes the white strokes readable over a bright scene.
    near = any((any(segment_hit(s, local + dx, y + dy) for s in SEGMENTS[glyph]) if glyph in SEGMENTS
                else letter_hit(glyph, local + dx, y + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return (20, 10, 10, 200) if near else (0, 0, 0, 0)


# Buff pictures by IconID: beneficial ones (1, 3, 5, ...) on green, harmful ones on red, each with its own mark.
def buff_picture(number):
    good = number % 2 == 1
    tile = (30, 110, 50) if good else (120, 30, 30)
    mark = (240, 250, 200) if good else (255, 220, 200)
    spokes = 2 + number % 5

    def pixel(x, y):
        u, v = (x + 0.5) / 32 - 0.5, (y + 0.5) / 32 - 0.5
        if max(abs(u), abs(v)) > 0.45:
            return (220, 200, 120, 255) if good else (200, 120, 120, 255)
        r = math.hypot(u, v)
        angle = math.atan2(v, u)
        if r < 0.32 and (abs(math.sin(angle * spokes)) < 0.35 or r < 0.1):
            return mark + (255,)
        return tile + (255,)
    return pixel


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "BLOODNUMBER.png", GLYPH_W * len(GLYPHS), GLYPH_H, bloodnumber)
    for number in range(1, 13):
        write_dds(out / ("buff_%d.dds" % number), 32, 32, buff_picture(number))


if __name__ == "__main__":
    main()
