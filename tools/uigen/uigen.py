#!/usr/bin/env python3
"""Draws the interface's own small pictures (panel backgrounds, slot frames, the empty picture, the cool-down mask,
the settings panel's level bars and the three interface themes)."""
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), 0..255 each."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def frame(x, y, size, border, edge, fill):
    inside = border <= x < size - border and border <= y < size - border
    return fill if inside else edge


def game_ui2(x, y):
    if y < 32 and x < 32:  # InputBack: dark, slightly translucent, thin light edge
        return frame(x, y, 32, 1, (120, 140, 170, 255), (16, 22, 34, 210))
    if y < 32:  # PanelBack
        return frame(x - 32, y, 32, 2, (92, 110, 140, 255), (24, 30, 44, 230))
    if x < 32:  # Highlight
        return (255, 220, 120, 90)
    if y < 36:  # Separator
        return (150, 160, 180, 200)
    return (0, 0, 0, 0)


def main_ui2(x, y):
    cell, local = divmod(x, 40)
    if cell == 0:  # Slot: recessed square
        return frame(local, y, 40, 2, (60, 66, 80, 255), (20, 24, 30, 220))
    if cell == 1:  # SlotFrame: gold border, transparent inside
        return frame(local, y, 40, 2, (214, 178, 96, 255), (0, 0, 0, 0))
    if cell == 2:  # DisableFrame: red veil
        return frame(local, y, 40, 2, (170, 40, 40, 255), (120, 0, 0, 110))
    return (0, 0, 0, 0)


def empty_pic(x, y):
    if x in (0, 31) or y in (0, 31) or x == y or x == 31 - y:
        return (128, 128, 128, 200)
    return (40, 40, 40, 120)


def cd_mask(x, y):
    return (0, 0, 0, 150)


def volume(x, y):
    """Six bars of five steps, level 0 at the top: the steps up to the level lit, the others dark."""
    level, local_y = divmod(y, 20)
    if level > 5 or x >= 110 or not 3 <= local_y < 17:
        return (0, 0, 0, 0)
    step, local_x = divmod(x, 22)
    if local_x < 2:
        return (0, 0, 0, 0)
    height = 4 + step * 2  # the steps rise from left to right
    if local_y < 17 - height:
        return (0, 0, 0, 0)
    if step < level:
        return (120 + step * 25, 210, 90, 255)
    return (50, 56, 68, 220)


# Each theme recolours the two interface textures: 1 keeps the game's blue-grey, 2 turns it green, 3 warm brown.
THEMES = {1: (1.0, 1.0, 1.0), 2: (0.7, 1.25, 0.8), 3: (1.35, 0.95, 0.65)}


def tinted(draw, factors):
    def pixel(x, y):
        r, g, b, a = draw(x, y)
        return (min(255, int(r * factors[0])), min(255, int(g * factors[1])), min(255, int(b * factors[2])), a)
    return pixel


def write_dds(path, width, height, pixel):
    """An uncompressed 32-bit DDS (A8R8G8B8), as the loading screen names its pictures; pixel(x, y) -> (r, g, b, a)."""
    header = struct.pack("<4sIIIIIII44x", b"DDS ", 124, 0x100F, height, width, width * 4, 0, 1)
    pixel_format = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    caps = struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body.extend((b, g, r, a))
    path.write_bytes(header + pixel_format + caps + bytes(body))


def loading_picture(top, bottom):
    """A sky-to-ground gradient with a horizon band: the loading picture of one map."""
    def pixel(x, y):
        t = y / 127.0
        if 0.62 < t < 0.66:
            return (250, 240, 200, 255)
        colour = top if t < 0.64 else bottom
        shade = 1.0 - 0.25 * abs(t - 0.64)
        return tuple(int(c * shade) for c in colour) + (255,)
    return pixel


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "GameUI2.png", 64, 64, game_ui2)
    write_png(out / "MainUI2.png", 128, 64, main_ui2)
    write_png(out / "EmptyPic.png", 32, 32, empty_pic)
    write_png(out / "cdmask.png", 64, 64, cd_mask)
    write_png(out / "MainUI3.png", 128, 128, volume)
    # Theme pictures have the sizes of the textures they are copied into.
    for theme, factors in THEMES.items():
        write_png(out / ("GameUI2_%d.png" % theme), 64, 64, tinted(game_ui2, factors))
        write_png(out / ("MainUI2_%d.png" % theme), 128, 64, tinted(main_ui2, factors))
    write_dds(out / "SCR1.dds", 128, 128, loading_picture((120, 170, 230), (90, 150, 70)))
    write_dds(out / "SCR2.dds", 128, 128, loading_picture((160, 170, 185), (120, 140, 100)))


if __name__ == "__main__":
    main()
