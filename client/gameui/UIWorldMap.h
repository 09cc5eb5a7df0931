// The world map panel "WorldMap" (page 3 of the map pages): the world picture with one button per region, enabled
// from the region's level; a region opens its page of linked maps, whose door buttons teleport with a teleport item.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class UIWorldMap : public UIModule {
public:
    UIWorldMap();

    bool OnCreate() override;
    void OnShow() override;

    // The region buttons "ThemeMap<id>" from distributemap, placed for the current window size and level.
    void BuildAreas();
    static bool OnAreaClicked(const CEGUI::EventArgs& args);
    // The maps of a region into the map pages' link list (only while Map.dc is open).
    static void LoadMapLinks(int32_t region);
    // A door button of a region page (its window id is the target map index).
    static bool OnTeleportClicked(const CEGUI::EventArgs& args);
    // The remembered slot while it holds a usable teleport item, else the bag's first one; -1 without any.
    int32_t GetTeleportItemSlot() const;

    // A region's rectangle on the screen: the reference frame is 800 x 600.
    struct Area {
        float x, y, width, height;
    };
    static Area ScaleArea(int32_t x, int32_t y, uint32_t maskWidth, uint32_t maskHeight, float screenWidth,
                          float screenHeight);

    // The bag slot number of the item that opened the map (-1 none); door buttons show while it is above 0. The map
    // pages set it to -1 when they close.
    int32_t m_nTeleportMode = -1;

private:
    std::vector<int32_t> m_vecExclusions;
};

extern UIWorldMap gUIWorldMap;
