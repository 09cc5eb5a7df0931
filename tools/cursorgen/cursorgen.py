#!/usr/bin/env python3
"""Draws the client's six animated mouse cursors as RIFF "ACON" files (32 x 32, four frames each, 32-bit colour
with an AND mask) and, with --pictures, the animated emoticons (the chat's "#00" to "#80" among them; four frames
side by side, TGA), their frame counts ("smilies.cfg"), the link map's current-map mark and the alpha-hit test
picture and its button face.

    cursorgen.py MOUSE_DIR [--pictures GUI_DIR]
"""
import colorsys
import math
import os
import struct
import sys

SIDE = 32
FRAMES = 4
RATE = 8  # jiffies (1/60 s) per frame

# type file -> (colour, shape): the shape tells the cursor's use at a glance.
CURSORS = {
    "mou001.ani": ((240, 240, 240), "arrow"),   # normal
    "mou002.ani": ((250, 200, 60), "hand"),     # an item sticks to the mouse
    "mou003.ani": ((230, 60, 50), "sword"),     # over a monster
    "mou004.ani": ((80, 210, 90), "box"),       # an item icon is attached
    "mou005.ani": ((70, 140, 250), "bubble"),   # over an NPC with quests
    "mou006.ani": ((190, 90, 230), "ring"),     # over a player
}


def inside(shape, x, y):
    if shape == "arrow":
        return x <= y and x + y <= 30 and y < 22 or (8 <= x <= 11 and 14 <= y <= 28 and x <= y - 6)
    if shape == "hand":
        return (4 <= x <= 20 and 10 <= y <= 26) or any(4 + 4 * f <= x <= 6 + 4 * f and 2 <= y <= 12 for f in range(4))
    if shape == "sword":
        return abs(x - y) <= 2 and x < 24 or (abs((x + y) - 36) <= 1 and 14 <= x <= 22)
    if shape == "box":
        return 2 <= x <= 22 and 2 <= y <= 22 and (x in (2, 3, 21, 22) or y in (2, 3, 21, 22) or (x + y) % 6 == 0)
    if shape == "bubble":
        return ((x - 12) ** 2) / 121 + ((y - 10) ** 2) / 64 <= 1 or (6 <= x <= 9 and 17 <= y <= 24 and x + 17 >= y)
    if shape == "ring":
        d = math.hypot(x - 12, y - 12)
        return 7 <= d <= 11 or (x <= 3 and y <= 3)
    return False


def cursor_image(colour, shape, frame):
    """One .cur file (hot spot at the top left): directory, entry, BITMAPINFOHEADER, BGRA rows, AND rows."""
    pulse = 0.6 + 0.4 * math.cos(frame * math.pi / 2)
    rows = []
    mask = []
    for y in reversed(range(SIDE)):  # bottom-up
        row = bytearray()
        bits = 0
        mrow = bytearray()
        for x in range(SIDE):
            on = inside(shape, x, y)
            if on:
                r, g, b = (int(c * pulse) for c in colour)
                row += bytes((b, g, r, 255))
            else:
                row += bytes((0, 0, 0, 0))
            bits = (bits << 1) | (0 if on else 1)
            if x % 8 == 7:
                mrow.append(bits)
                bits = 0
        rows.append(bytes(row))
        mask.append(bytes(mrow))
    header = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    dib = header + b"".join(rows) + b"".join(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIDE, SIDE, 0, 0, 0, 0, len(dib), 6 + 16)
    return directory + entry + dib


def chunk(tag, body):
    data = tag + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def ani(colour, shape):
    anih = struct.pack("<9I", 36, FRAMES, FRAMES, SIDE, SIDE, 32, 1, RATE, 1)
    frames = b"".join(chunk(b"icon", cursor_image(colour, shape, f)) for f in range(FRAMES))
    body = b"ACON" + chunk(b"anih", anih) + chunk(b"rate", struct.pack("<4I", *([RATE] * FRAMES))) + \
        chunk(b"LIST", b"fram" + frames)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tga(width, height, pixel):
    """Uncompressed 32-bit TGA, rows top down (descriptor bit 5), 8 alpha bits."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    return header + bytes(body)


def face(cell, x, y, hue):
    """An emoticon cell of 24 x 24: a round face whose mouth opens frame by frame."""
    d = math.hypot(x - 11.5, y - 11.5)
    if d > 11:
        return (0, 0, 0, 0)
    if (abs(x - 8) <= 1 or abs(x - 15) <= 1) and 7 <= y <= 9:
        return (30, 30, 30, 255)
    mouth = 1 + cell * 2
    if 6 <= x <= 17 and 15 <= y <= 15 + mouth:
        return (150, 30, 30, 255)
    return hue + (255,)


def pictures(folder):
    os.makedirs(folder, exist_ok=True)
    smilies = {"face01": (250, 210, 60), "face02": (120, 200, 250)}
    # The chat's emoticons "#00" to "#80", as players write them: a face of its own hue each.
    for number in range(81):
        hue = colorsys.hsv_to_rgb((number * 37 % 81) / 81.0, 0.7, 1.0)
        smilies["%02d" % number] = tuple(int(c * 255) for c in hue)
    for name, hue in smilies.items():
        with open(os.path.join(folder, name + ".tga"), "wb") as out:
            out.write(tga(24 * FRAMES, 24, lambda x, y, hue=hue: face(x // 24, x % 24, y, hue)))
    # A still picture without an entry in smilies.cfg: one frame.
    with open(os.path.join(folder, "face03.tga"), "wb") as out:
        out.write(tga(24, 24, lambda x, y: face(0, x, y, (200, 120, 240))))
    # "#9999": the link map's mark over the current map, an arrow bobbing down in four frames of 32 x 32.
    def arrow(x, y):
        cell, u = divmod(x, 32)
        v = y - 4 - 2 * (cell if cell < 3 else 1)
        on = (abs(u - 15.5) <= 4 and 0 <= v <= 12) or (12 <= v <= 24 and abs(u - 15.5) <= 24 - v)
        return (255, 220, 60, 255) if on else (0, 0, 0, 0)
    with open(os.path.join(folder, "9999.tga"), "wb") as out:
        out.write(tga(32 * FRAMES, 32, arrow))
    with open(os.path.join(folder, "smilies.cfg"), "w") as out:
        out.write("# Frames (pictures side by side) of each animated emoticon, by picture name without \".tga\".\n")
        for name in list(smilies) + ["9999"]:
            out.write("%s=%d\n" % (name, FRAMES))
    # The alpha-hit test: a diamond on a transparent square; only the diamond takes clicks.
    def diamond(x, y):
        on = abs(x - 63.5) + abs(y - 63.5) <= 60
        return (220, 140, 40, 255) if on else (0, 0, 0, 0)
    with open(os.path.join(folder, "AlphaHit.tga"), "wb") as out:
        out.write(tga(128, 128, diamond))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (colour, shape) in CURSORS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(ani(colour, shape))
    if len(sys.argv) >= 4 and sys.argv[2] == "--pictures":
        pictures(sys.argv[3])


if __name__ == "__main__":
    main()
