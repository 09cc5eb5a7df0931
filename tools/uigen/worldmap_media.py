#!/usr/bin/env python3
"""The world map's pictures: the world "WorldMap2.dds", each region's button pictures "map_<id>_1" to "_4" (normal,
hover, pushed, disabled) in "MainUI8.png", its hit mask "alpha_map_<id>.png" (the region's size on the 800 x 600
world picture) and the region pages "BM2.dds" and "BM3.dds" (region 1's page is drawn with the maps)."""

import math
import sys
from pathlib import Path

from uigen import write_dds, write_png

# id: (width, height, colour) of the region on the 800 x 600 world; the cells of MainUI8 are 200 x 150.
REGIONS = {1: (200, 150, (110, 160, 80)), 2: (180, 120, (220, 225, 235)), 3: (160, 130, (210, 190, 120))}
CELL_W, CELL_H = 200, 150


def inside(region, x, y):
    """An uneven blob that fills most of the region's rectangle."""
    width, height, _ = REGIONS[region]
    u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
    angle = math.atan2(v, u)
    rim = 0.88 + 0.1 * math.sin(angle * (region + 2) + region)
    return math.hypot(u, v) <= rim


def region_state(region, state, x, y):
    width, height, colour = REGIONS[region]
    if x >= width or y >= height or not inside(region, x, y):
        return (0, 0, 0, 0)
    factor = {1: 1.0, 2: 1.2, 3: 0.8, 4: 0.45}[state]
    shade = tuple(min(255, int(c * factor)) for c in colour)
    edge = not inside(region, x - 2, y) or not inside(region, x + 2, y) or not inside(region, x, y - 2) or \
        not inside(region, x, y + 2)
    return (60, 40, 20, 255) if edge else shade + (230,)


def main_ui8(x, y):
    column, row = x // CELL_W, y // CELL_H
    return region_state(row + 1, column + 1, x % CELL_W, y % CELL_H)


def world(x, y):
    u, v = x / 511.0, y / 383.0
    land = (u - 0.5) ** 2 / 0.2 + (v - 0.5) ** 2 / 0.15 <= 1
    colour = (150, 140, 100) if land else (50, 90, 150)
    if (x // 32 + y // 32) % 2 and not land:
        colour = (56, 96, 156)
    return colour + (255,)


def region_page(tint):
    def pixel(x, y):
        colour = tint if (x // 16 + y // 16) % 2 else tuple(int(c * 0.9) for c in tint)
        if x in (0, 255) or y in (0, 191):
            colour = (40, 30, 20)
        return colour + (255,)
    return pixel


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_dds(out / "WorldMap2.dds", 512, 384, world)
    write_png(out / "MainUI8.png", CELL_W * 4, CELL_H * len(REGIONS), main_ui8)
    for region, (width, height, _) in REGIONS.items():
        write_png(out / ("alpha_map_%d.png" % region), width, height,
                  lambda x, y, r=region: (255, 255, 255, 255) if inside(r, x, y) else (0, 0, 0, 0))
    write_dds(out / "BM2.dds", 256, 192, region_page((200, 205, 215)))
    write_dds(out / "BM3.dds", 256, 192, region_page((200, 180, 120)))


if __name__ == "__main__":
    main()
