#!/usr/bin/env python3
"""Draws the pictures of the maps from the sample maps themselves: each map's picture for the minimap and the big
map ("SM<map>.png", seen from the camera on side-on maps, from above on the maps walked by click, one texture pixel
per PIXELS_PER_UNIT of a world unit, the picture covering the scene from its "TL" to its "BR" help object), the
fallback "SM.png", the minimap's background "SMBK1.png", the region and country pictures of the map pages
("BM1.dds", "COUN0.dds" to "COUN2.dds"), the quest state marks "1.png" to "10.png" and the door buttons of the
"MainUI6" set (with the team marks). uigen.py takes the map icons of the "MainUI2" set from here.

    map_media.py MAPS_DIR OUT_DIR
"""
import ctypes
import math
import sys
from pathlib import Path

from uigen import frame, write_dds, write_png

PIXELS_PER_UNIT = 16

MATERIAL_COLOURS = {
    "grass": (96, 150, 72), "dirt": (160, 128, 84), "stone": (150, 150, 158), "plaster": (222, 212, 190),
    "roof": (164, 64, 52), "wood": (132, 92, 54), "crate": (176, 136, 72), "hills": (110, 140, 90),
}


def parse_map(path):
    """The scene's boxes and props, its sky colour and its bounds from the help objects."""
    scene = {"boxes": [], "props": [], "background": (0.6, 0.7, 0.9), "name": None}
    for line in path.read_text().splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        kind = words[0]
        if kind == "scene":
            scene["name"] = words[1]
        elif kind == "background":
            scene["background"] = tuple(float(v) for v in words[1:4])
        elif kind == "box":
            entity, material = words[1], words[2]
            x0, y0, z0, x1, y1, z1 = (float(v) for v in words[3:9])
            if entity.endswith("TL"):
                scene["tl"] = (x0, y0, z0)
            elif entity.endswith("BR"):
                scene["br"] = (x0, y0, z0)
            if material.endswith("/marker") or material.endswith("/sky"):
                continue
            scene["boxes"].append((material.split("/")[-1], min(x0, x1), min(y0, y1), min(z0, z1), max(x0, x1),
                                   max(y0, y1), max(z0, z1)))
        elif kind == "prop":
            scene["props"].append((words[2].split(".")[0], float(words[3]), float(words[4]), float(words[5]),
                                   float(words[6])))
    return scene


def map_picture(scene, ground_plane):
    """The picture and its size: side-on maps show x across and height up, ground-plane maps x across and z down."""
    tl, br = scene["tl"], scene["br"]
    width_units = br[0] - tl[0]
    height_units = (br[2] - tl[2]) if ground_plane else (tl[1] - br[1])
    width = int(round(width_units * PIXELS_PER_UNIT))
    height = int(round(height_units * PIXELS_PER_UNIT))
    sky = tuple(int(c * 255) for c in scene["background"])

    def to_pixel_x(x):
        return (x - tl[0]) * PIXELS_PER_UNIT

    def to_pixel_y(vertical):
        return ((vertical - tl[2]) if ground_plane else (tl[1] - vertical)) * PIXELS_PER_UNIT

    # Painter's order: what is further from the viewer first (depth z on side maps, height y from above).
    rects = []
    for material, x0, y0, z0, x1, y1, z1 in sorted(scene["boxes"], key=lambda b: b[5] if ground_plane else b[6]):
        colour = MATERIAL_COLOURS.get(material, (128, 128, 128))
        if ground_plane:
            rects.append((to_pixel_x(x0), to_pixel_y(z0), to_pixel_x(x1), to_pixel_y(z1), colour))
        else:
            rects.append((to_pixel_x(x0), to_pixel_y(y1), to_pixel_x(x1), to_pixel_y(y0), colour))
    props = []
    for mesh, x, y, z, scale in scene["props"]:
        props.append((mesh, to_pixel_x(x), to_pixel_y(z if ground_plane else y), scale))

    def pixel(px, py):
        u, v = px + 0.5, py + 0.5
        colour = sky if not ground_plane else (84, 132, 64)
        if not ground_plane:  # a soft sky gradient
            t = v / max(1, height)
            colour = tuple(int(c * (1.05 - 0.25 * t)) for c in sky)
        for x0, y0, x1, y1, rect_colour in rects:
            if x0 <= u <= x1 and y0 <= v <= y1:
                edge = min(u - x0, x1 - u, v - y0, y1 - v) < 1.2
                colour = tuple(int(c * 0.7) for c in rect_colour) if edge else rect_colour
        for mesh, x, y, scale in props:
            hit = prop_colour(mesh, u - x, v - y, scale, ground_plane)
            if hit:
                colour = hit
        # A faint grid of one world unit every four, to read distances by.
        if (int(px) % (PIXELS_PER_UNIT * 4) == 0 or int(py) % (PIXELS_PER_UNIT * 4) == 0):
            colour = tuple(min(255, int(c * 0.92) + 10) for c in colour)
        if px in (0, width - 1) or py in (0, height - 1):
            colour = (40, 36, 30)
        return colour + (255,)

    return width, height, pixel


def prop_colour(mesh, dx, dy, scale, ground_plane):
    """The prop's colour at (dx, dy) pixels from its foot (side-on) or its centre (from above), or None."""
    unit = PIXELS_PER_UNIT * scale
    if mesh == "tree":
        if ground_plane:
            return (52, 104, 44) if dx * dx + dy * dy <= (1.4 * unit) ** 2 else None
        if abs(dx) <= 0.18 * unit and -1.6 * unit <= dy <= 0:
            return (100, 70, 40)
        if dx * dx + (dy + 2.4 * unit) ** 2 <= (1.2 * unit) ** 2:
            return (56, 118, 50)
        return None
    if mesh == "ladder":
        if ground_plane:
            return None
        rail = abs(abs(dx) - 0.45 * unit) <= 1.2
        rung = abs(dx) <= 0.45 * unit and int(-dy) % int(0.5 * unit) <= 1
        return (120, 84, 44) if -3.3 * unit <= dy <= 0 and (rail or rung) else None
    if mesh == "lamp":
        if not ground_plane and abs(dx) <= 1.2 and -2.2 * unit <= dy <= 0:
            return (60, 60, 64)
        return (255, 230, 120) if dx * dx + (dy + 2.3 * unit) ** 2 <= (0.25 * unit) ** 2 else None
    if mesh == "crystal":  # the teleport point
        centre = -0.9 * unit if not ground_plane else 0
        return (110, 230, 255) if abs(dx) / (0.45 * unit) + abs(dy - centre) / (0.8 * unit) <= 1 else None
    return None


# The map icons of "MainUI2", 18 x 18 each in the row below its slot frames, left to right.
MAP_ICONS = ["NPCIcon", "PlayerIconSM", "PlayerIconBM", "PlayerIconBM1", "PlayerIconTeamLeader",
             "PlayerIconTeamLeaderMe", "V1", "V2", "V3", "^1", "^2", "^3"]
ICON_STEP = 20


def map_icon(x, y):
    """Pixel (x, y) of the icon strip (rows 40 to 63 of MainUI2.png)."""
    index, local_x = divmod(x, ICON_STEP)
    if index >= len(MAP_ICONS) or local_x >= 18 or y >= 18:
        return (0, 0, 0, 0)
    name = MAP_ICONS[index]
    u, v = local_x - 8.5, y - 8.5
    r = math.hypot(u, v)
    if name == "NPCIcon":  # a gold disc with a dark ring
        return (250, 200, 60, 255) if r <= 6 else ((60, 40, 10, 255) if r <= 7.5 else (0, 0, 0, 0))
    if name.startswith("PlayerIcon"):
        colours = {"PlayerIconSM": (60, 230, 90), "PlayerIconBM": (60, 230, 90), "PlayerIconBM1": (70, 150, 255),
                   "PlayerIconTeamLeader": (255, 150, 40), "PlayerIconTeamLeaderMe": (255, 90, 200)}
        # An arrow head pointing down: its tip is where the player stands.
        inside = abs(u) <= (17 - y) * 0.45 and 1 <= y <= 17
        edge = abs(u) <= (17 - y) * 0.45 + 1.2 and 0 <= y <= 17
        return colours[name] + (255,) if inside else ((20, 20, 20, 255) if edge else (0, 0, 0, 0))
    # The minimap's fold button: "V" folds it away, "^" brings it back; normal, hover and pushed.
    state = int(name[1]) - 1
    back = [(60, 66, 86), (90, 100, 130), (40, 44, 60)][state]
    down = name[0] == "V"
    depth = (v + 4) if down else (4 - v)
    arrow = 0 <= depth <= 7 and abs(u) <= (7 - depth) * 0.8 and abs(v) <= 4
    if arrow:
        return (240, 230, 190, 255)
    return frame(local_x, y, 18, 1, (150, 160, 190, 255), back + (230,))


def quest_state(state):
    """The quest mark over an NPC's map icon: "!" for a quest to take, "?" for one to hand in, greyed above 3."""
    colour = {1: (255, 220, 40), 2: (120, 255, 120), 3: (120, 200, 255)}.get(state, (190, 190, 190))
    question = state % 2 == 0

    def pixel(x, y):
        u, v = x - 7.5, y - 7.5
        if question:
            on = (abs(math.hypot(u, v + 3) - 3.5) <= 1.2 and v <= -1) or (abs(u) <= 1.2 and -1 <= v <= 2) or \
                 (abs(u) <= 1.2 and 4 <= v <= 6)
        else:
            on = (abs(u) <= 1.5 and -6 <= v <= 2) or (abs(u) <= 1.5 and 4 <= v <= 6)
        if on:
            return colour + (255,)
        return (20, 20, 20, 200) if math.hypot(u, v) <= 7.5 else (0, 0, 0, 0)

    return pixel


def door(state):
    """The door button of the link map: normal, hover, pushed, disabled."""
    tint = [(150, 100, 60), (200, 140, 80), (110, 70, 40), (110, 110, 110)][state]

    def pixel(x, y):
        if y < 6 and math.hypot(x - 11.5, y - 6) > 11.5:
            return (0, 0, 0, 0)
        if x in (0, 23) or y == 31 or (y < 7 and math.hypot(x - 11.5, y - 6) > 10.5):
            return (40, 30, 20, 255)
        if abs(x - 17) <= 1 and abs(y - 18) <= 1:
            return (240, 210, 90, 255)
        return tint + (255,)

    return pixel


def team_mark(size):
    """The mark over a team leader's head: a pennant on a pole with one dot per member (two to four)."""

    def pixel(x, y):
        if 6 <= x <= 7 and 2 <= y <= 30:
            return (90, 60, 30, 255)
        if 8 <= x <= 27 and 3 <= y <= 17 and (x - 8) <= (17 - y) * 2 + 6:
            for dot in range(size):
                if math.hypot(x - (12 + dot * 4), y - 9) <= 1.6:
                    return (250, 250, 240, 255)
            return (230, 170, 30, 255)
        return (0, 0, 0, 0)

    return pixel


def region_picture(x, y):
    """The region of the sample maps on the link map page: a village, the meadow east of it and the path."""
    u, v = x / 255.0, y / 191.0
    colour = (200, 190, 150)
    if (u - 0.3) ** 2 / 0.04 + (v - 0.5) ** 2 / 0.06 <= 1:
        colour = (170, 150, 110)  # the village
    elif (u - 0.72) ** 2 / 0.05 + (v - 0.35) ** 2 / 0.05 <= 1:
        colour = (120, 170, 90)  # the meadow
    elif (u - 0.7) ** 2 / 0.03 + (v - 0.78) ** 2 / 0.02 <= 1:
        colour = (140, 180, 110)  # the path
    if abs(v - (0.5 - 0.3 * (u - 0.3))) < 0.012 and 0.3 <= u <= 0.72:
        colour = (120, 90, 60)
    if x in (0, 255) or y in (0, 191):
        colour = (70, 50, 30)
    return colour + (255,)


# The country pages' texts: the country's name and, beside its region's mark, the region's name.
COUNTRY_LABELS = {
    0: [("无名之地", 0.5, 0.1, 30)],
    1: [("东陵国", 0.5, 0.1, 30), ("青石一带", 0.4, 0.36, 20)],
    2: [("西岚国", 0.5, 0.1, 30)],
}
COUNTRY_W, COUNTRY_H = 512, 384


def text_mask(text, size):
    """The text drawn by pango in the CJK font as an alpha mask: (width, height, rows of 0..255)."""
    cairo = ctypes.CDLL("libcairo.so.2")
    pango = ctypes.CDLL("libpango-1.0.so.0")
    pangocairo = ctypes.CDLL("libpangocairo-1.0.so.0")
    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    for function in (cairo.cairo_image_surface_create, cairo.cairo_create, pangocairo.pango_cairo_create_layout,
                     pango.pango_font_description_from_string, cairo.cairo_image_surface_get_data):
        function.restype = ctypes.c_void_p
    for function, arguments in ((cairo.cairo_create, [ctypes.c_void_p]),
                                (pangocairo.pango_cairo_create_layout, [ctypes.c_void_p]),
                                (pango.pango_layout_set_font_description, [ctypes.c_void_p, ctypes.c_void_p]),
                                (pango.pango_layout_set_text, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
                                (pango.pango_layout_get_pixel_size,
                                 [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
                                (pangocairo.pango_cairo_show_layout, [ctypes.c_void_p, ctypes.c_void_p]),
                                (cairo.cairo_surface_flush, [ctypes.c_void_p]),
                                (cairo.cairo_image_surface_get_data, [ctypes.c_void_p]),
                                (cairo.cairo_image_surface_get_stride, [ctypes.c_void_p]),
                                (cairo.cairo_destroy, [ctypes.c_void_p]),
                                (cairo.cairo_surface_destroy, [ctypes.c_void_p]),
                                (gobject.g_object_unref, [ctypes.c_void_p]),
                                (pango.pango_font_description_free, [ctypes.c_void_p])):
        function.argtypes = arguments
    cairo_a8 = 2
    surface = cairo.cairo_image_surface_create(cairo_a8, 1, 1)
    context = cairo.cairo_create(surface)
    layout = pangocairo.pango_cairo_create_layout(context)
    font = pango.pango_font_description_from_string(("WenQuanYi Micro Hei %dpx" % size).encode())
    pango.pango_layout_set_font_description(layout, font)
    encoded = text.encode("utf-8")
    pango.pango_layout_set_text(layout, encoded, len(encoded))
    width, height = ctypes.c_int(), ctypes.c_int()
    pango.pango_layout_get_pixel_size(layout, ctypes.byref(width), ctypes.byref(height))
    cairo.cairo_destroy(context)
    cairo.cairo_surface_destroy(surface)
    surface = cairo.cairo_image_surface_create(cairo_a8, width.value, height.value)
    context = cairo.cairo_create(surface)
    pangocairo.pango_cairo_show_layout(context, layout)
    cairo.cairo_surface_flush(surface)
    stride = cairo.cairo_image_surface_get_stride(surface)
    data = ctypes.string_at(cairo.cairo_image_surface_get_data(surface), stride * height.value)
    rows = [data[y * stride:y * stride + width.value] for y in range(height.value)]
    gobject.g_object_unref(layout)
    pango.pango_font_description_free(font)
    cairo.cairo_destroy(context)
    cairo.cairo_surface_destroy(surface)
    return width.value, height.value, rows


def country_picture(number):
    tint = [(120, 120, 130), (150, 130, 90), (90, 130, 150)][number]
    # Each label centred on its place, dark ink on a light halo so that it reads on land and sea alike.
    labels = []
    for text, u, v, size in COUNTRY_LABELS[number]:
        width, height, rows = text_mask(text, size)
        labels.append((int(u * COUNTRY_W - width / 2), int(v * COUNTRY_H - height / 2), width, height, rows))

    def ink(x, y):
        for left, top, width, height, rows in labels:
            if left - 2 <= x < left + width + 2 and top - 2 <= y < top + height + 2:
                core = rows[y - top][x - left] if 0 <= x - left < width and 0 <= y - top < height else 0
                halo = max((rows[y - top + dy][x - left + dx] for dx in (-2, 0, 2) for dy in (-2, 0, 2)
                            if 0 <= x - left + dx < width and 0 <= y - top + dy < height), default=0)
                if core or halo:
                    return core, halo
        return 0, 0

    def pixel(x, y):
        u, v = x / (COUNTRY_W - 1.0), y / (COUNTRY_H - 1.0)
        land = (u - 0.5) ** 2 / 0.16 + (v - 0.5) ** 2 / 0.12 <= 1
        colour = tint if land else (70, 100, 150)
        if land and number and (u - 0.4) ** 2 + (v - 0.45) ** 2 <= 0.004:
            colour = (220, 60, 50)
        if x in (0, COUNTRY_W - 1) or y in (0, COUNTRY_H - 1):
            colour = (40, 30, 20)
        core, halo = ink(x, y)
        if halo:
            colour = tuple(int(c + (240 - c) * halo / 255.0 * 0.8) for c in colour)
        if core:
            colour = tuple(int(c + (40 - c) * core / 255.0) for c in colour)
        return colour + (255,)

    return pixel


def main():
    maps, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for number, name, ground_plane in ((101, "town101", False), (102, "field102", False), (103, "path103", True)):
        width, height, pixel = map_picture(parse_map(maps / (name + ".map")), ground_plane)
        write_png(out / ("SM%d.png" % number), width, height, pixel)
    write_png(out / "SM.png", 64, 64, lambda x, y: (90, 90, 96, 255) if (x // 8 + y // 8) % 2 else (70, 70, 76, 255))
    write_png(out / "SMBK1.png", 64, 64, lambda x, y: (22, 26, 34, 255))
    write_dds(out / "BM1.dds", 256, 192, region_picture)
    for number in range(3):
        write_dds(out / ("COUN%d.dds" % number), COUNTRY_W, COUNTRY_H, country_picture(number))
    for state in range(1, 11):
        write_png(out / ("%d.png" % state), 16, 16, quest_state(state))
    pictures = [door(state) for state in range(4)]
    marks = [team_mark(size) for size in (2, 3, 4)]
    write_png(out / "MainUI6.png", 96, 64,
              lambda x, y: pictures[x // 24](x % 24, y) if y < 32 else marks[x // 32](x % 32, y - 32))


if __name__ == "__main__":
    main()
