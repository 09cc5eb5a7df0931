#!/usr/bin/env python3
"""Draws the pictures of the rich-text markup: the "#PIC" pictures (<n>.dds), the emoticons (<n>.tga) and the
question and exclamation marks of the imageset "WH"."""
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from uigen import write_png  # noqa: E402


def bgra(width, height, pixel):
    """The pixels from the top row down, 4 bytes each in the order B, G, R, A."""
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body.extend((b, g, r, a))
    return bytes(body)


def write_tga(path, width, height, pixel):
    """An uncompressed 32-bit TGA, rows from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    path.write_bytes(header + bgra(width, height, pixel))


def write_dds(path, width, height, pixel):
    """An uncompressed 32-bit DDS (BGRA in memory)."""
    header = struct.pack("<4sIIIIIII44x", b"DDS ", 124, 0x100F, height, width, width * 4, 0, 0)
    header += struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<IIII4x", 0x1000, 0, 0, 0)
    path.write_bytes(header + bgra(width, height, pixel))


def banner(colour):
    """A 48 x 24 plaque with a light border and a diagonal stripe."""
    def pixel(x, y):
        if x < 2 or y < 2 or x >= 46 or y >= 22:
            return (240, 230, 200, 255)
        if abs((x - 24) - (y - 12) * 2) < 4:
            return (255, 255, 255, 255)
        return colour + (255,)
    return pixel


def face(mood):
    """A 24 x 24 round face: 0 smiling, 1 surprised, 2 sad."""
    def pixel(x, y):
        dx, dy = x - 11.5, y - 11.5
        r = math.hypot(dx, dy)
        if r > 11:
            return (0, 0, 0, 0)
        if r > 10:
            return (120, 70, 0, 255)
        if (abs(dx + 4) < 1.5 or abs(dx - 4) < 1.5) and abs(dy + 3) < 2:
            return (40, 20, 0, 255)
        mouth = {0: abs(math.hypot(dx, dy + 1) - 6) < 1.2 and dy > 2,
                 1: abs(math.hypot(dx, dy - 5) - 2.5) < 1.2,
                 2: abs(math.hypot(dx, dy - 11) - 6) < 1.2 and dy < 7}[mood]
        if mouth:
            return (40, 20, 0, 255)
        return (255, 210, 40, 255)
    return pixel


# The "WH" marks: grey, green, yellow and blue, each an exclamation and a question mark, 24 x 24 each.
MARK_COLOURS = [(170, 170, 170), (60, 220, 60), (255, 210, 0), (70, 140, 255)]


def marks(x, y):
    cell, lx = divmod(x, 24)
    colour = MARK_COLOURS[cell // 2]
    question = cell % 2 == 1
    if question:
        on = (abs(math.hypot(lx - 12, y - 8) - 5) < 1.8 and not (lx < 12 and y > 8)) or \
             (abs(lx - 12) < 1.8 and 12 <= y <= 16) or (abs(lx - 12) < 2 and 19 <= y <= 22)
    else:
        on = (abs(lx - 12) < 2 and 2 <= y <= 15) or (abs(lx - 12) < 2 and 19 <= y <= 22)
    return colour + (255,) if on else (0, 0, 0, 0)


def medal(colour):
    """A 16 x 16 round medal in front of a title: gold when earned, grey when not."""
    def pixel(x, y):
        r = math.hypot(x - 7.5, y - 7.5)
        if r > 7:
            return (0, 0, 0, 0)
        if r > 5.5:
            return tuple(c // 2 for c in colour) + (255,)
        return colour + (255,)
    return pixel


def heading_mark(colour, shape):
    """A 16 x 16 mark in front of a quest window heading: a scroll (description), a target (objectives) or a
    chest (reward)."""
    def pixel(x, y):
        dx, dy = x - 7.5, y - 7.5
        if shape == "scroll":
            on = 2 <= x <= 13 and 3 <= y <= 12 and not (4 <= x <= 11 and y in (6, 9))
        elif shape == "target":
            r = math.hypot(dx, dy)
            on = r <= 7 and (r > 5.5 or 2.5 < r <= 4 or r <= 1.2)
        else:
            on = 1 <= x <= 14 and 5 <= y <= 13 and y != 8
        if not on:
            return (0, 0, 0, 0)
        return colour + (255,)
    return pixel


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_dds(out / "1.dds", 48, 24, banner((170, 40, 40)))
    write_dds(out / "2.dds", 48, 24, banner((40, 90, 170)))
    write_dds(out / "9997.dds", 16, 16, medal((130, 130, 130)))
    write_dds(out / "9998.dds", 16, 16, medal((240, 190, 40)))
    # The quest window's headings: description, objectives, reward.
    write_dds(out / "1002.dds", 16, 16, heading_mark((225, 200, 150), "scroll"))
    write_dds(out / "1003.dds", 16, 16, heading_mark((220, 70, 50), "target"))
    write_dds(out / "1004.dds", 16, 16, heading_mark((200, 150, 50), "chest"))
    for number, mood in ((1, 0), (2, 1), (3, 2)):
        write_tga(out / ("%d.tga" % number), 24, 24, face(mood))
    write_png(out / "WH.png", 8 * 24, 24, marks)


if __name__ == "__main__":
    main()
