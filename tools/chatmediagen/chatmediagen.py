#!/usr/bin/env python3
"""Draws the side chat window's media into a folder (media/chat):

  phiz.mda        the animated emoticons 000..080, groups "MainCommand0".."MainCommand80", three frames each
  c1meu030.mda    the button bar: the bar, the lock, the scroll buttons (groups "MainCommand0".."MainCommand8")
  chat_back0..4.bmp  the five backgrounds (24-bit), tiled behind the lines
  chat_curor.ani  the window's cursor

Usage: chatmediagen.py <folder>
"""
import colorsys
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cursorgen"))
import cursorgen  # noqa: E402  (the .ani writer)

PACK_MAGIC = b"ZIDI MEDIA FILE"
IMAGE_MAGIC = b"ZIDI IMG256 FILE"


def image(width, height, pixels, origin=(0, 0)):
    """A 256-colour image: pixels(x, y) gives None (transparent) or ((r, g, b), alpha)."""
    palette = []
    index = {}
    stream = bytearray()
    for y in range(height):
        x = 0
        while x < width:
            p = pixels(x, y)
            if p is None:
                n = 0
                while x < width and pixels(x, y) is None:
                    n += 1
                    x += 1
                stream += bytes((254,)) + struct.pack("<H", n)
                continue
            run = []
            while x < width and pixels(x, y) is not None:
                colour, alpha = pixels(x, y)
                if colour not in index:
                    if len(palette) == 256:
                        colour = min(palette, key=lambda c: sum((a - b) ** 2 for a, b in zip(c, colour)))
                    else:
                        index[colour] = len(palette)
                        palette.append(colour)
                run.append((index[colour], alpha))
                x += 1
            stream += bytes((255,)) + struct.pack("<H", len(run)) + b"".join(bytes(pair) for pair in run)
        stream += bytes((253,))
    palette += [(0, 0, 0)] * (256 - len(palette))
    header = IMAGE_MAGIC.ljust(20, b"\0") + struct.pack("<hh4shhi", width, height, b"\0" * 4, origin[0], origin[1],
                                                         len(stream))
    header += b"".join(bytes(c) for c in palette) + struct.pack("<i", 808)
    assert len(header) == 808
    return header + bytes(stream)


def pack(groups):
    """groups: [(group name, [(entry name, image bytes), ...]), ...] -> the pack file."""
    entries = [(name, data) for _, frames in groups for name, data in frames]
    records = bytearray()
    for group, frames in groups:
        for kind, text in [(1, group)] + [(2, name) for name, _ in frames]:
            body = text.encode() + b"\0"
            records += bytes((kind, len(body) + 2)) + body
    table_end = 40 + 40 * len(entries)
    index_offset = table_end
    data_offset = index_offset + 4 + len(records)
    table = bytearray()
    blobs = bytearray()
    for name, data in entries:
        table += name.encode().ljust(32, b"\0") + struct.pack("<ii", data_offset + len(blobs), len(data))
        blobs += data
    header = PACK_MAGIC.ljust(24, b"\0") + struct.pack("<iiii", len(entries), 1, 0, index_offset)
    return header + table + struct.pack("<i", len(records)) + records + blobs


def emoticon(number, frame):
    """A round face of its own hue; the mouth and eyes move with the frame."""
    side = 20
    hue = (number * 37 % 81) / 81.0
    r, g, b = (int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.75, 1.0))
    centre = (side - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > 9.6:
            return None
        if d > 8.8:
            return ((r // 2, g // 2, b // 2), 120)  # soft edge: blended with the background
        eye_y = 6 + (frame % 2)
        if y == eye_y and x in (6, 7, 12, 13):
            return ((0, 0, 0), 255)  # black pupils: drawn as (1, 1, 1), not transparent
        mouth = 12 + frame
        if y == mouth and 6 <= x <= 13 and (frame != 1 or x % 2 == 0):
            return ((90, 20, 20), 255)
        if number % 9 == y // 3 and x < 3 + frame:
            return ((255, 255, 255), 255)
        return ((r, g, b), 255)

    return image(side, side, pixel)


def button(width, height, face, frame_colour, glyph=None):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return (frame_colour, 255)
        if glyph and glyph(x, y):
            return ((250, 250, 250), 255)
        return (face, 230)

    return image(width, height, pixel)


def arrow(up, width, height):
    def glyph(x, y):
        cx = width // 2
        row = y - 6 if up else height - 7 - y
        return 0 <= row <= 8 and abs(x - cx) <= row // 2
    return glyph


def lock(x, y):
    return (7 <= x <= 14 and 10 <= y <= 17) or ((x in (8, 13)) and 5 <= y <= 10) or (8 <= x <= 13 and y == 5)


def buttons():
    up, down = arrow(True, 23, 23), arrow(False, 23, 23)

    def bar_pixel(x, y):
        # The bar with its three buttons at rest: the lock (17..39), older (40..63), newer (64..87).
        if y == 0:
            return ((200, 200, 220), 255)
        for left, glyph in ((17, lock), (40, up), (64, down)):
            if left <= x < left + 23 and 1 <= y < 24:
                gx, gy = x - left, y - 1
                if gx in (0, 22) or gy in (0, 22):
                    return ((150, 150, 170), 255)
                return ((235, 235, 235), 255) if glyph(gx, gy) else ((70, 70, 95), 255)
        return ((40, 40, 60), 255)

    bar = image(96, 25, bar_pixel)
    groups = [("MainCommand0", [("bar", bar)])]
    groups.append(("MainCommand1", [("spare1", button(8, 8, (60, 60, 60), (120, 120, 120)))]))
    groups.append(("MainCommand2", [("spare2", button(8, 8, (60, 60, 60), (120, 120, 120)))]))
    looks = {
        3: ("lock", (70, 90, 160), lock),
        4: ("lockdown", (40, 60, 120), lock),
        5: ("older", (70, 130, 90), arrow(True, 23, 23)),
        6: ("olderdown", (40, 100, 60), arrow(True, 23, 23)),
        7: ("newer", (170, 110, 50), arrow(False, 23, 23)),
        8: ("newerdown", (130, 80, 30), arrow(False, 23, 23)),
    }
    for n, (name, face, glyph) in looks.items():
        groups.append(("MainCommand%d" % n, [(name, button(23, 23, face, (230, 230, 230), glyph))]))
    return pack(groups)


def bmp(width, height, pixel):
    """A 24-bit Windows bitmap, rows bottom-up and padded to 4 bytes."""
    pad = (4 - width * 3 % 4) % 4
    rows = bytearray()
    for y in reversed(range(height)):
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes((b, g, r))
        rows += b"\0" * pad
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info)) + info + bytes(rows)


BACKGROUNDS = [(24, 28, 40), (36, 24, 30), (20, 38, 30), (40, 36, 20), (28, 28, 28)]


def background(n):
    base = BACKGROUNDS[n]

    def pixel(x, y):
        shade = 6 if (x // 16 + y // 16) % 2 else 0
        return tuple(min(255, c + shade) for c in base)

    return bmp(64, 64, pixel)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    faces = [("MainCommand%d" % n, [("e%03d_%d" % (n, f), emoticon(n, f)) for f in range(3)]) for n in range(81)]
    with open(os.path.join(folder, "phiz.mda"), "wb") as out:
        out.write(pack(faces))
    with open(os.path.join(folder, "c1meu030.mda"), "wb") as out:
        out.write(buttons())
    for n in range(5):
        with open(os.path.join(folder, "chat_back%d.bmp" % n), "wb") as out:
            out.write(background(n))
    with open(os.path.join(folder, "chat_curor.ani"), "wb") as out:
        out.write(cursorgen.ani((250, 230, 120), "arrow"))


if __name__ == "__main__":
    main()
