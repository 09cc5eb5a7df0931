#!/usr/bin/env python3
"""Draws the interface's own small pictures (panel backgrounds, slot frames, quality edges, the empty picture,
the cool-down mask, the settings panel's level bars, the three interface themes, the loading pictures and the item
pictures)."""
import math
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


CHECK_TOP = 64


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_box(cell, u, v):
    """The check box in 16 x 16 cells: empty, ticked, and both lit under the mouse. A whole square edge around a dark
    field, and a thick gold tick across it, so that the two states differ at a glance."""
    if not (1 <= u <= 14 and 1 <= v <= 14):
        return (0, 0, 0, 0)
    ticked, lit = cell in (1, 3), cell >= 2
    cx, cy = u + 0.5, v + 0.5
    if ticked and min(segment_distance(cx, cy, 3.5, 8.0, 6.5, 11.5), segment_distance(cx, cy, 6.5, 11.5, 12.5, 4.0)) <= 1.3:
        return (255, 215, 70, 255)
    if u in (1, 14) or v in (1, 14):
        return (245, 235, 200, 255) if lit else (175, 185, 205, 255)
    return (34, 42, 60, 235) if lit else (18, 24, 36, 235)


def game_ui2(x, y):
    if y >= CHECK_TOP:  # CheckNormal, CheckedNormal, CheckHover, CheckedHover
        return check_box(x // 16, x % 16, y - CHECK_TOP)
    if y < 32 and x < 32:  # InputBack: dark, slightly translucent, thin light edge
        return frame(x, y, 32, 1, (120, 140, 170, 255), (16, 22, 34, 210))
    if y < 32:  # PanelBack
        return frame(x - 32, y, 32, 2, (92, 110, 140, 255), (24, 30, 44, 230))
    if x < 32:  # Highlight
        return (255, 220, 120, 90)
    if y < 36:  # Separator
        return (150, 160, 180, 200)
    if x >= 60 and 36 <= y < 64:  # MenuBtn3M: the fill of a time bar, gold fading to amber downwards
        return (255, 214 - (y - 36) * 3, 90 - (y - 36) * 2, 240)
    if y < 64 and x < 60:  # ScrollUpNormal, ScrollUpPushed (row 36), ScrollDownNormal (row 50): arrows, 14 x 14
        cell, u = divmod(x - 32, 14)
        row, v = divmod(y - 36, 14)
        if row == 1 and cell == 1:
            return (0, 0, 0, 0)
        up = row == 0
        pushed = up and cell == 1
        depth = v if up else 13 - v
        inside = 2 <= depth <= 11 and abs(u - 6.5) <= (depth - 2) * 0.6
        back = (40, 48, 64, 230) if not pushed else (70, 80, 100, 230)
        return (230, 220, 170, 255) if inside else back
    return (0, 0, 0, 0)


# The quality edges of item icons, grades 2 to 5: a bright border over the picture, open inside.
EDGE_COLOURS = [(64, 220, 64, 255), (64, 128, 255, 255), (190, 70, 255, 255), (255, 200, 0, 255)]


def main_ui2(x, y):
    cell, local = divmod(x, 40)
    if y >= 40 and x >= 440:  # the reputation stars, 18 x 18 each: X1 not yet earned (grey), X2 earned (gold)
        star = rating_star((x - 440) % 20, y - 40) if (x - 440) % 20 < 18 and y < 58 else (0, 0, 0, 0)
        if x < 460 and star[3]:
            return (110, 110, 120, 255) if star[0] == 250 else (60, 60, 70, 255)
        return star
    if y >= 40 and x >= 400:  # the mail rows' read marks, 16 x 14 each: read (open, grey) and unread (closed, gold)
        return mail_read_mark(x - 400, y - 40)
    if y >= 40 and 320 <= x < 338 and y < 58:  # Star: a gold five-pointed star
        return rating_star(x - 320, y - 40)
    if y >= 40 and x >= 340:  # the battle's side markers WarAC (blue) and WarBC (red): a banner on a pole
        return war_marker(x - (340 if x < 370 else 370), y - 40, (60, 120, 230) if x < 370 else (220, 60, 50))
    if y >= 40 and 240 <= x < 320:  # the pet's faces, happy to sad
        return pet_face((x - 240) // 20 + 1, (x - 240) % 20, y - 40)
    if y >= 40:  # the map icons below the slot frames
        from map_media import map_icon
        return map_icon(x, y - 40)
    if cell == 0:  # Slot: recessed square
        return frame(local, y, 40, 2, (60, 66, 80, 255), (20, 24, 30, 220))
    if cell == 1:  # SlotFrame: gold border, transparent inside
        return frame(local, y, 40, 2, (214, 178, 96, 255), (0, 0, 0, 0))
    if cell == 2:  # DisableFrame: red veil
        return frame(local, y, 40, 2, (170, 40, 40, 255), (120, 0, 0, 110))
    if 3 <= cell <= 6:  # IconEdgeGreen, IconEdgeBlue, IconEdgePurpl, IconEdgeYellow
        return frame(local, y, 40, 3, EDGE_COLOURS[cell - 3], (0, 0, 0, 0))
    if cell == 7:  # Select: the target marker, a red ring with a notch pointing down
        r = math.hypot(local - 19.5, y - 17.5)
        if 11 <= r <= 15 or (y >= 31 and abs(local - 19.5) <= 38 - y):
            return (255, 60, 40, 240)
        return (0, 0, 0, 0)
    return (0, 0, 0, 0)


def pet_face(face, x, y):
    """PetFace1 (happy) to PetFace4 (sad): a round face whose mouth bends from a smile to a frown."""
    u, v = x - 8.5, y - 8.5
    if x >= 18 or y >= 18 or math.hypot(u, v) > 8:
        return (0, 0, 0, 0)
    if math.hypot(u - 3, v + 2.5) <= 1.2 or math.hypot(u + 3, v + 2.5) <= 1.2:
        return (40, 30, 20, 255)
    bend = (2.5 - face) * 0.35  # positive: the mouth's ends rise
    if abs(u) <= 4 and abs(v - (3 - bend * (1 - (u / 4) ** 2) * 2)) <= 0.8:
        return (120, 40, 30, 255)
    tones = {1: (255, 210, 70), 2: (240, 200, 90), 3: (200, 190, 130), 4: (170, 170, 190)}
    return tones[face] + (255,)


def rating_star(x, y):
    u, v = x - 8.5, y - 9.0
    radius = math.hypot(u, v)
    angle = math.atan2(v, u) + math.pi / 2
    rim = 4.0 + 4.5 * abs(math.cos(angle * 2.5))
    if radius <= rim:
        return (250, 210, 60, 255) if radius < rim - 1 else (160, 110, 20, 255)
    return (0, 0, 0, 0)


def war_marker(x, y, colour):
    if x >= 24:
        return (0, 0, 0, 0)
    if 4 <= x <= 6 and 2 <= y <= 23:
        return (230, 230, 230, 255)
    if 7 <= x <= 21 and 3 <= y <= 13 - abs(x - 14) // 3:
        return colour + (255,)
    return (0, 0, 0, 0)


def envelope(u, v, width, height, paper, edge, opened):
    """An envelope in a width x height box: its border, and the flap's V (drawn up when opened)."""
    if not (0 <= u < width and 0 <= v < height):
        return None
    if u in (0, width - 1) or v in (0, height - 1):
        return edge
    centre = (width - 1) / 2.0
    slope = (height - 1) / 2.0 / centre
    flap = abs(u - centre) * slope if not opened else (height - 1) - abs(u - centre) * slope
    if abs(v - flap) < 0.9:
        return edge
    return paper


def mail_read_mark(x, y):
    cell, u = divmod(x, 20)
    if cell > 1 or u >= 16 or y >= 14:
        return (0, 0, 0, 0)
    if cell == 0:  # HaveReadMailIcon
        return envelope(u, y, 16, 14, (170, 170, 170, 230), (90, 90, 90, 255), True)
    return envelope(u, y, 16, 14, (250, 220, 120, 255), (150, 100, 20, 255), False)  # NotReadMailIcon


def main_ui13(x, y):
    """The mail tip of the minimap: MailTipBtn1 a quiet envelope, MailTipBtn4 the lit one of the blink."""
    cell, u = divmod(x, 28)
    if cell >= 2:  # the level-up tip button: LevelUpTip1 a quiet scroll, LevelUpTip2 the lit one of the blink
        lit = cell == 3
        if 4 <= u <= 23 and 3 <= y <= 20:
            edge = u in (4, 23) or y in (3, 20)
            if edge:
                return (200, 120, 30, 255) if lit else (90, 80, 60, 255)
            if 8 <= u <= 19 and y in (7, 11, 15):
                return (120, 60, 10, 255)
            return (255, 220, 90, 255) if lit else (180, 170, 140, 255)
        return (0, 0, 0, 0)
    if cell == 0:
        colour = envelope(u - 2, y - 3, 24, 18, (150, 150, 160, 255), (60, 60, 70, 255), False)
    else:
        colour = envelope(u - 2, y - 3, 24, 18, (255, 230, 110, 255), (200, 60, 20, 255), False)
    return colour or (0, 0, 0, 0)


def empty_pic(x, y):
    if x in (0, 31) or y in (0, 31) or x == y or x == 31 - y:
        return (128, 128, 128, 200)
    return (40, 40, 40, 120)


CD_CELL = 32


def cd_mask(x, y):
    """5 x 5 cells of a clock wipe: cell c (row-major) darkens what is left of the cooldown after c / 24 of it, from
    the full mask in cell (0, 0) to the clear cell (4, 4)."""
    column, lx = divmod(x, CD_CELL)
    row, ly = divmod(y, CD_CELL)
    passed = (row * 5 + column) / 24.0
    dx = lx + 0.5 - CD_CELL / 2
    dy = ly + 0.5 - CD_CELL / 2
    angle = (math.degrees(math.atan2(dx, -dy)) + 360.0) % 360.0 / 360.0
    return (0, 0, 0, 190) if angle >= passed else (0, 0, 0, 0)


# Item pictures: a tinted tile and a shape that tells the kind of item at a glance. Coordinates are in 0..1.
def inside_circle(u, v, cx, cy, r):
    return (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def inside_box(u, v, x0, y0, x1, y1):
    return x0 <= u <= x1 and y0 <= v <= y1


def near_line(u, v, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
    return (u - x0 - t * dx) ** 2 + (v - y0 - t * dy) ** 2 <= width * width


SHAPES = {
    "sword": lambda u, v: near_line(u, v, 0.22, 0.78, 0.78, 0.22, 0.06) or near_line(u, v, 0.2, 0.6, 0.4, 0.8, 0.05),
    "staff": lambda u, v: near_line(u, v, 0.3, 0.85, 0.65, 0.25, 0.045) or inside_circle(u, v, 0.68, 0.22, 0.12),
    "armour": lambda u, v: inside_box(u, v, 0.3, 0.3, 0.7, 0.82) or inside_box(u, v, 0.15, 0.3, 0.85, 0.48),
    "helmet": lambda u, v: (inside_circle(u, v, 0.5, 0.55, 0.3) and v <= 0.62) or inside_box(u, v, 0.15, 0.58, 0.85, 0.68),
    "boots": lambda u, v: inside_box(u, v, 0.3, 0.2, 0.5, 0.75) or inside_box(u, v, 0.3, 0.62, 0.78, 0.8),
    "potion": lambda u, v: inside_circle(u, v, 0.5, 0.62, 0.25) or inside_box(u, v, 0.42, 0.2, 0.58, 0.42),
    "scroll": lambda u, v: inside_box(u, v, 0.25, 0.28, 0.75, 0.72) or inside_circle(u, v, 0.25, 0.5, 0.12)
    or inside_circle(u, v, 0.75, 0.5, 0.12),
    "wings": lambda u, v: inside_circle(u, v, 0.3, 0.45, 0.22) or inside_circle(u, v, 0.7, 0.45, 0.22),
    "book": lambda u, v: inside_box(u, v, 0.22, 0.2, 0.78, 0.8) and not inside_box(u, v, 0.48, 0.2, 0.52, 0.8),
    "egg": lambda u, v: ((u - 0.5) / 0.26) ** 2 + ((v - 0.55) / 0.34) ** 2 <= 1.0,
    "horse": lambda u, v: inside_box(u, v, 0.22, 0.42, 0.72, 0.62) or near_line(u, v, 0.7, 0.45, 0.82, 0.22, 0.07)
    or any(near_line(u, v, x, 0.6, x, 0.85, 0.04) for x in (0.28, 0.4, 0.55, 0.68)),
    "star": lambda u, v: near_line(u, v, 0.5, 0.15, 0.5, 0.85, 0.07) or near_line(u, v, 0.15, 0.5, 0.85, 0.5, 0.07)
    or near_line(u, v, 0.25, 0.25, 0.75, 0.75, 0.05) or near_line(u, v, 0.25, 0.75, 0.75, 0.25, 0.05),
    "garment": lambda u, v: inside_box(u, v, 0.3, 0.25, 0.7, 0.85) or inside_box(u, v, 0.12, 0.25, 0.88, 0.42),
    "hair": lambda u, v: (inside_circle(u, v, 0.5, 0.5, 0.3) and v <= 0.55) or inside_box(u, v, 0.2, 0.45, 0.32, 0.82)
    or inside_box(u, v, 0.68, 0.45, 0.8, 0.82),
    "trousers": lambda u, v: inside_box(u, v, 0.28, 0.18, 0.72, 0.38) or inside_box(u, v, 0.28, 0.38, 0.46, 0.85)
    or inside_box(u, v, 0.54, 0.38, 0.72, 0.85),
    "sleeves": lambda u, v: near_line(u, v, 0.3, 0.2, 0.22, 0.78, 0.08) or near_line(u, v, 0.7, 0.2, 0.78, 0.78, 0.08),
    "flame": lambda u, v: inside_circle(u, v, 0.5, 0.6, 0.25) or (near_line(u, v, 0.5, 0.2, 0.5, 0.5, 0.12)),
    "cross": lambda u, v: inside_box(u, v, 0.42, 0.18, 0.58, 0.82) or inside_box(u, v, 0.18, 0.42, 0.82, 0.58),
    "swirl": lambda u, v: any(near_line(u, v, 0.5, 0.5, 0.5 + 0.33 * math.cos(a), 0.5 + 0.33 * math.sin(a), 0.05)
                              for a in (0.0, 2.1, 4.2)),
    "shield": lambda u, v: inside_box(u, v, 0.25, 0.2, 0.75, 0.55) or inside_circle(u, v, 0.5, 0.55, 0.25),
    "fox": lambda u, v: inside_circle(u, v, 0.5, 0.58, 0.25) or near_line(u, v, 0.3, 0.45, 0.25, 0.15, 0.06)
    or near_line(u, v, 0.7, 0.45, 0.75, 0.15, 0.06),
}

# (file, shape, tile colour, shape colour): item.dc pictures "S<phyle>_<part>_<mesh>.dds", then skills, the pet and
# the mount by their ids.
ITEM_PICTURES = [
    ("S1_8_1.dds", "sword", (70, 60, 40), (220, 200, 150)),
    ("S1_10_2.dds", "staff", (50, 40, 30), (200, 140, 80)),
    ("S1_4_1.dds", "armour", (40, 50, 60), (190, 180, 160)),
    ("S1_2_1.dds", "helmet", (40, 40, 50), (170, 175, 190)),
    ("S1_7_1.dds", "boots", (40, 50, 70), (240, 240, 255)),
    ("S0_0_1.dds", "potion", (50, 20, 20), (230, 40, 40)),
    ("S0_0_2.dds", "potion", (20, 30, 60), (60, 120, 240)),
    ("S0_0_3.dds", "scroll", (50, 45, 30), (230, 210, 150)),
    ("S0_11_1.dds", "wings", (30, 40, 60), (240, 230, 120)),
    ("S0_0_4.dds", "book", (40, 20, 50), (200, 90, 40)),
    ("S0_0_5.dds", "egg", (50, 30, 20), (250, 160, 80)),
    ("S0_0_6.dds", "horse", (30, 50, 30), (245, 245, 235)),
    ("S0_0_7.dds", "star", (60, 40, 10), (255, 220, 60)),
    ("S1_4_2.dds", "garment", (60, 20, 40), (240, 90, 160)),
    # Enhancement stones and protection items, by their ids.
    ("S0_0_42634.dds", "star", (40, 30, 60), (250, 120, 250)),
    ("S0_0_42633.dds", "swirl", (20, 40, 60), (120, 220, 250)),
    ("S0_0_42548.dds", "shield", (30, 40, 30), (160, 220, 160)),
    ("S0_0_42629.dds", "shield", (30, 30, 50), (130, 160, 250)),
    ("S0_0_42630.dds", "shield", (50, 30, 20), (250, 190, 80)),
    # The combining stone and the hatching stone, by their ids.
    ("S0_0_40012.dds", "star", (20, 40, 60), (120, 220, 255)),
    ("S0_0_16201.dds", "star", (50, 25, 45), (240, 120, 200)),
    # The making materials of the item mall and the gathered lingzhi.
    ("S0_0_8.dds", "swirl", (40, 40, 45), (170, 170, 180)),
    ("S0_0_2501.dds", "swirl", (60, 45, 10), (255, 200, 60)),
    ("S0_0_2502.dds", "star", (60, 20, 40), (255, 130, 190)),
    ("S0_0_2503.dds", "swirl", (35, 35, 35), (130, 120, 110)),
    ("S0_0_2504.dds", "scroll", (40, 30, 60), (170, 200, 250)),
    ("S0_0_9.dds", "star", (30, 35, 60), (150, 200, 255)),
    ("S0_0_10.dds", "egg", (25, 40, 20), (170, 70, 40)),
    # The role creation's hairs in ten colours, and its teal, crimson and white garment sets.
    ("S1_2_10.dds", "hair", (110, 130, 160), (25, 25, 30)),
    ("S1_2_11.dds", "hair", (110, 130, 160), (90, 55, 30)),
    ("S1_2_12.dds", "hair", (110, 130, 160), (140, 80, 40)),
    ("S1_2_13.dds", "hair", (110, 130, 160), (160, 50, 30)),
    ("S1_2_14.dds", "hair", (110, 130, 160), (230, 200, 110)),
    ("S1_2_15.dds", "hair", (110, 130, 160), (200, 200, 210)),
    ("S1_2_16.dds", "hair", (110, 130, 160), (220, 40, 40)),
    ("S1_2_17.dds", "hair", (110, 130, 160), (40, 60, 140)),
    ("S1_2_18.dds", "hair", (110, 130, 160), (130, 60, 170)),
    ("S1_2_19.dds", "hair", (110, 130, 160), (40, 140, 90)),
    ("S1_4_16.dds", "garment", (20, 40, 40), (20, 150, 140)),
    ("S1_6_16.dds", "sleeves", (20, 40, 40), (20, 150, 140)),
    ("S1_5_16.dds", "trousers", (20, 40, 40), (20, 150, 140)),
    ("S1_7_16.dds", "boots", (20, 40, 40), (20, 150, 140)),
    ("S1_4_12.dds", "garment", (45, 20, 20), (210, 30, 40)),
    ("S1_6_12.dds", "sleeves", (45, 20, 20), (210, 30, 40)),
    ("S1_5_12.dds", "trousers", (45, 20, 20), (210, 30, 40)),
    ("S1_7_12.dds", "boots", (45, 20, 20), (210, 30, 40)),
    ("S1_4_13.dds", "garment", (40, 40, 50), (240, 240, 235)),
    ("S1_6_13.dds", "sleeves", (40, 40, 50), (240, 240, 235)),
    ("S1_5_13.dds", "trousers", (40, 40, 50), (240, 240, 235)),
    ("S1_7_13.dds", "boots", (40, 40, 50), (240, 240, 235)),
    # The item mall's garments: item.dc pictures by part, the catalogue's by equipment position.
    ("S1_102_21.dds", "helmet", (60, 40, 20), (250, 200, 90)),
    ("S1_8_21.dds", "helmet", (60, 40, 20), (250, 200, 90)),
    ("S1_101_21.dds", "hair", (60, 40, 20), (250, 200, 90)),
    ("S1_9_21.dds", "hair", (60, 40, 20), (250, 200, 90)),
    ("S1_103_21.dds", "garment", (60, 40, 20), (250, 200, 90)),
    ("S1_10_21.dds", "garment", (60, 40, 20), (250, 200, 90)),
    ("S1_105_21.dds", "trousers", (60, 40, 20), (250, 200, 90)),
    ("S1_11_21.dds", "trousers", (60, 40, 20), (250, 200, 90)),
    ("S1_107_21.dds", "garment", (60, 40, 20), (250, 200, 90)),
    ("S1_12_21.dds", "garment", (60, 40, 20), (250, 200, 90)),
    ("S1_104_21.dds", "sleeves", (60, 40, 20), (250, 200, 90)),
    ("S1_13_21.dds", "sleeves", (60, 40, 20), (250, 200, 90)),
    ("S1_106_21.dds", "boots", (60, 40, 20), (250, 200, 90)),
    ("S1_14_21.dds", "boots", (60, 40, 20), (250, 200, 90)),
    ("S1_108_21.dds", "sword", (60, 40, 20), (250, 200, 90)),
    ("S1_15_21.dds", "sword", (60, 40, 20), (250, 200, 90)),
    ("S1_109_21.dds", "staff", (60, 40, 20), (250, 200, 90)),
    ("S1_16_21.dds", "staff", (60, 40, 20), (250, 200, 90)),
    ("S1_103_22.dds", "garment", (60, 20, 50), (250, 120, 200)),
    ("S1_10_22.dds", "garment", (60, 20, 50), (250, 120, 200)),
    ("S2_102_21.dds", "helmet", (40, 60, 50), (140, 220, 170)),
    ("S2_8_21.dds", "helmet", (40, 60, 50), (140, 220, 170)),
    ("S2_108_21.dds", "sword", (40, 60, 50), (140, 220, 170)),
    ("S2_15_21.dds", "sword", (40, 60, 50), (140, 220, 170)),
    ("10300.dds", "flame", (40, 20, 10), (255, 130, 30)),
    ("10400.dds", "cross", (10, 40, 20), (90, 240, 120)),
    ("10350.dds", "swirl", (30, 30, 40), (200, 200, 240)),
    ("10351.dds", "shield", (30, 30, 30), (160, 160, 170)),
    ("301.dds", "fox", (50, 30, 20), (240, 120, 40)),
    ("302.dds", "shield", (20, 40, 30), (110, 170, 90)),
    ("70001.dds", "flame", (50, 25, 10), (250, 200, 60)),
    ("70002.dds", "cross", (10, 30, 50), (120, 200, 255)),
    ("70003.dds", "swirl", (20, 40, 20), (150, 240, 150)),
    ("71000.dds", "star", (50, 40, 10), (255, 230, 120)),
    ("62901.dds", "fox", (30, 30, 40), (200, 200, 220)),
    ("62902.dds", "flame", (50, 15, 15), (255, 90, 60)),
    ("62903.dds", "shield", (20, 30, 50), (120, 160, 250)),
    ("402.dds", "horse", (40, 30, 20), (200, 160, 110)),
    ("S0_0_16301.dds", "egg", (40, 20, 40), (240, 150, 240)),
    ("S0_0_16302.dds", "potion", (30, 40, 20), (160, 230, 90)),
    ("S0_0_16303.dds", "potion", (40, 30, 20), (230, 170, 90)),
    ("401.dds", "horse", (30, 40, 50), (250, 250, 250)),
]
PICTURE_SIZE = 64


def item_picture(shape, tile, colour):
    test = SHAPES[shape]

    def pixel(x, y):
        u, v = (x + 0.5) / PICTURE_SIZE, (y + 0.5) / PICTURE_SIZE
        if test(u, v):
            shade = 0.75 + 0.25 * (1.0 - v)
            return tuple(min(255, int(c * shade)) for c in colour) + (255,)
        glow = 1.0 - 0.5 * ((u - 0.5) ** 2 + (v - 0.5) ** 2) * 2
        return tuple(int(c * glow) for c in tile) + (255,)

    return pixel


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
def login_ui(x, y):
    """Sex buttons: blue for male (top row), rose for female (bottom), the pushed state (right) brighter."""
    local_x, local_y = x % 48, y % 48
    pushed = x >= 48
    base = (70, 110, 190) if y < 48 else (190, 90, 130)
    if pushed:
        base = tuple(min(255, c + 60) for c in base)
    return frame(local_x, local_y, 48, 3, (230, 220, 180, 255), base + (235,))


def face_picture(female, number):
    """A small portrait for the face picker: the face's hair colour and eye spacing differ by number."""
    hair = [(40, 30, 20), (90, 60, 30), (150, 110, 60), (20, 20, 20), (120, 40, 30), (200, 170, 90), (70, 70, 90),
            (110, 80, 120), (160, 160, 160), (60, 90, 50)][(number - 1) % 10]
    back = (120, 60, 90) if female else (50, 70, 120)
    eye = 6 + number % 4

    def pixel(x, y):
        dx, dy = x - 24, y - 26
        if dx * dx + dy * dy <= 15 * 15:
            if y < 20 and dx * dx + (y - 18) ** 2 >= 10 * 10 - 40:
                return hair + (255,)
            if 22 <= y <= 25 and abs(abs(dx) - eye) <= 1:
                return (20, 20, 30, 255)
            if y == 33 and abs(dx) <= 4:
                return (170, 60, 60, 255)
            return (236, 200, 170, 255)
        if dx * dx + dy * dy <= 18 * 18 and y < 30:
            return hair + (255,)
        return back + (255,)
    return pixel


def head_face_texture(skin, eyes_open, number=1):
    """The head's face texture: skin with two eyes, open (dark dots) or closed (thin lines) for the blink; the eye
    spacing and the mouth's width differ by face number, as on the face picker's portraits."""
    spread = 0.12 + 0.02 * (number % 4)
    mouth = 0.05 + 0.01 * ((number - 1) % 5)

    def pixel(x, y):
        u, v = x / 63.0, y / 63.0
        if abs(v - 0.7) < 0.02 and abs(u - 0.5) < mouth:
            return (170, 60, 60, 255)
        for cx in (0.5 - spread, 0.5 + spread):
            if eyes_open and (u - cx) ** 2 + (v - 0.45) ** 2 < 0.004:
                return (30, 25, 20, 255)
            if not eyes_open and abs(v - 0.46) < 0.015 and abs(u - cx) < 0.07:
                return (60, 40, 30, 255)
        return skin + (255,)
    return pixel


# The HUD's set: the head frame's back, the three bar fills and the element marks (effect types "XB<n>", elements
# "YS<n>" from 20), 16 x 16 each in the rows below the frame.
HUD_BARS = {"HpBar": (200, 40, 40), "MpBar": (50, 90, 220), "ApBar": (220, 190, 60)}
ELEMENT_COLOURS = {0: (160, 160, 160), 1: (220, 70, 40), 2: (60, 160, 240), 3: (90, 200, 90), 4: (230, 220, 90),
                   5: (180, 90, 220), 6: (240, 240, 240), 7: (120, 80, 40), 8: (40, 200, 200), 9: (240, 130, 180)}
ELEMENT_YS = {20: (255, 120, 40), 21: (80, 200, 255), 22: (140, 110, 70), 23: (200, 255, 140)}


def main_ui4(x, y):
    if y < 72 and x < 240:  # HeadFrame
        if x < 68 and y < 68:
            return frame(x, y, 68, 2, (200, 170, 100, 255), (20, 18, 16, 200))
        return frame(x, y, 240, 1, (110, 100, 80, 230), (30, 28, 36, 170)) if y < 72 else (0, 0, 0, 0)
    if 72 <= y < 84:  # the bar fills, 16 wide each
        index = x // 16
        names = list(HUD_BARS)
        if index < len(names):
            r, g, b = HUD_BARS[names[index]]
            shade = 1.0 - 0.35 * abs((y - 78) / 6.0)
            return (int(r * shade), int(g * shade), int(b * shade), 255)
        return (0, 0, 0, 0)
    if 84 <= y < 100:  # elements
        cell, local_x = divmod(x, 16)
        local_y = y - 84
        colours = list(ELEMENT_COLOURS.values()) + list(ELEMENT_YS.values())
        if cell < len(colours):
            inside = (local_x - 7.5) ** 2 + (local_y - 7.5) ** 2 <= 49
            edge = (local_x - 7.5) ** 2 + (local_y - 7.5) ** 2 <= 60
            r, g, b = colours[cell]
            return (r, g, b, 255) if inside else ((30, 30, 30, 255) if edge else (0, 0, 0, 0))
    return (0, 0, 0, 0)


def portrait(colour, female=False):
    """A head picture for the target frame: a face on a coloured ground."""
    def pixel(x, y):
        return colour_at(x, y) + (255,)

    def colour_at(x, y):
        u, v = x / 63.0, y / 63.0
        if inside_circle(u, v, 0.5, 0.45, 0.27):
            skin = (240, 200, 170) if female else (225, 180, 140)
            if inside_circle(u, v, 0.4, 0.42, 0.04) or inside_circle(u, v, 0.6, 0.42, 0.04):
                return (30, 30, 40)
            return skin
        if v > 0.72 and inside_circle(u, v, 0.5, 1.1, 0.45):
            return tuple(int(c * 0.6) for c in colour)
        return colour
    return pixel


# Head pictures: monsters and NPCs by their kind, players by sex and job.
PORTRAITS = {"5001.dds": (150, 110, 70), "5002.dds": (120, 120, 130), "5003.dds": (110, 120, 100),
             "46001.dds": (140, 90, 60), "46002.dds": (90, 90, 120), "46003.dds": (80, 120, 90),
             "M1.dds": (60, 90, 160), "M2.dds": (150, 60, 60), "W1.dds": (90, 130, 190), "W2.dds": (190, 90, 110)}


def attack_baoji(x, y):
    """The critical-hit picture: an orange burst with a white exclamation mark."""
    import math
    u, v = x - 63.5, (y - 31.5) * 2.0
    radius = math.hypot(u, v)
    angle = math.atan2(v, u)
    rim = 50 + 10 * math.cos(angle * 8)
    if radius > rim:
        return (0, 0, 0, 0)
    if abs(u) < 5 and (-44 < v < 16 or 26 < v < 40):
        return (255, 255, 255, 255)
    heat = radius / rim
    return (255, int(220 - 150 * heat), int(60 - 50 * heat), 235 if heat < 0.92 else 255)


# Seven segments of the count-down digits: (x0, y0, x1, y1) in a 32 x 32 cell.
SEGMENTS = {"a": (8, 3, 24, 7), "b": (21, 3, 25, 16), "c": (21, 16, 25, 29), "d": (8, 25, 24, 29),
            "e": (7, 16, 11, 29), "f": (7, 3, 11, 16), "g": (8, 14, 24, 18)}
DIGIT_SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd"}


def countdown_digit(digit, x, y):
    """The player timer's last seconds: a large orange digit with a dark rim."""
    for name in DIGIT_SEGMENTS[digit]:
        x0, y0, x1, y1 = SEGMENTS[name]
        if x0 <= x <= x1 and y0 <= y <= y1:
            edge = x in (x0, x1) or y in (y0, y1)
            return (120, 40, 10, 255) if edge else (255, 150, 40, 255)
    return (0, 0, 0, 0)


def baojilianjie(x, y):
    """The loudspeaker (laba) at the left: a flared horn pointing right with sound arcs before its mouth; then the
    count-down digits 1, 2 and 3."""
    if x >= 32:
        return countdown_digit(x // 32, x % 32, y)
    u, v = x - 4, y - 16
    if 0 <= u <= 5 and abs(v) <= 3:  # mouthpiece
        return (200, 160, 70, 255)
    if 5 < u <= 18 and abs(v) <= 3 + (u - 5) * 0.7:  # the flaring bell
        return (240, 200, 80, 255) if abs(v) < 2 + (u - 5) * 0.7 else (150, 110, 40, 255)
    r = math.hypot(u - 18, v)
    if u > 18 and (6 <= r <= 7.2 or 10 <= r <= 11.2) and abs(v) < r * 0.8:
        return (255, 240, 200, 230)
    return (0, 0, 0, 0)



# The durability figure's parts (equipment slot -> shape in a 64 x 64 cell) and the cells of "MainUI7.png": the
# figure at column 0, row 0; each slot's worn mark (yellow) and broken mark (red) where the panel looks for them.
ENDURE_PARTS = {
    0: lambda u, v: inside_circle(u, v, 32, 10, 6),  # head
    1: lambda u, v: inside_box(u, v, 17, 18, 24, 24) or inside_box(u, v, 40, 18, 47, 24),  # shoulders
    2: lambda u, v: inside_circle(u, v, 18, 38, 3) or inside_circle(u, v, 46, 38, 3),  # hands
    4: lambda u, v: inside_box(u, v, 25, 18, 39, 36),  # body
    5: lambda u, v: inside_box(u, v, 25, 37, 39, 55),  # legs
    6: lambda u, v: inside_box(u, v, 48, 12, 51, 50),  # weapon
    7: lambda u, v: inside_box(u, v, 22, 56, 30, 61) or inside_box(u, v, 34, 56, 42, 61),  # feet
}
ENDURE_CELLS = {(1, 0): (0, False), (1, 1): (0, True), (2, 0): (1, False), (2, 1): (1, True),
                (0, 2): (2, False), (0, 3): (2, True), (3, 0): (4, False), (3, 1): (4, True),
                (1, 2): (5, False), (1, 3): (5, True), (2, 2): (6, False), (2, 3): (6, True),
                (3, 2): (7, False), (3, 3): (7, True)}


def main_ui7(x, y):
    """The durability figure and its marks, 4 x 4 cells of 64 pixels, looked up by (row, column)."""
    row, column, u, v = y // 64, x // 64, x % 64, y % 64
    if (row, column) == (0, 0):
        if any(part(u, v) for part in ENDURE_PARTS.values()):
            return (170, 170, 170, 200)
        return (0, 0, 0, 0)
    if (row, column) not in ENDURE_CELLS:
        return (0, 0, 0, 0)
    slot, broken = ENDURE_CELLS[(row, column)]
    if not ENDURE_PARTS[slot](u, v):
        return (0, 0, 0, 0)
    return (230, 40, 30, 255) if broken else (250, 210, 40, 255)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "GameUI2.png", 64, CHECK_TOP + 16, game_ui2)
    write_png(out / "MainUI2.png", 480, 64, main_ui2)
    write_png(out / "EmptyPic.png", 32, 32, empty_pic)
    write_png(out / "cdmask.png", 5 * CD_CELL, 5 * CD_CELL, cd_mask)
    write_png(out / "MainUI3.png", 128, 128, volume)
    write_png(out / "MainUI7.png", 256, 256, main_ui7)
    write_png(out / "MainUI13.png", 112, 24, main_ui13)
    # Theme pictures have the sizes of the textures they are copied into.
    for theme, factors in THEMES.items():
        write_png(out / ("GameUI2_%d.png" % theme), 64, CHECK_TOP + 16, tinted(game_ui2, factors))
        write_png(out / ("MainUI2_%d.png" % theme), 480, 64, tinted(main_ui2, factors))
    write_dds(out / "SCR1.dds", 128, 128, loading_picture((120, 170, 230), (90, 150, 70)))
    write_dds(out / "SCR2.dds", 128, 128, loading_picture((160, 170, 185), (120, 140, 100)))
    for name, shape, tile, colour in ITEM_PICTURES:
        write_dds(out / name, PICTURE_SIZE, PICTURE_SIZE, item_picture(shape, tile, colour))
    write_png(out / "LoginUI.png", 96, 96, login_ui)
    write_png(out / "MainUI4.png", 256, 128, main_ui4)
    write_png(out / "AttackBaoji.png", 128, 64, attack_baoji)
    write_png(out / "BaoJiLianJi.png", 128, 32, baojilianjie)
    for name, colour in PORTRAITS.items():
        write_dds(out / name, 64, 64, portrait(colour, name.startswith("W")))
    # The role creation's face pictures: "SW" female, "SM" male, model 1001, faces 1 to 10.
    for number in range(1, 11):
        for female in (True, False):
            write_dds(out / ("%s1001_%d_1.dds" % ("SW" if female else "SM", number)), 48, 48,
                      face_picture(female, number))
    # Faces "<sex><head>_<variant>_<expression>.dds": expression 1 eyes open, 2 closed.
    for sex, skin in (("M", (225, 180, 140)), ("W", (240, 200, 170))):
        for number in range(1, 11):
            for expression in (1, 2):
                write_dds(out / ("%s1001_%d_%d.dds" % (sex, number, expression)), 64, 64,
                          head_face_texture(skin, expression == 1, number))


if __name__ == "__main__":
    main()
