// The world map panel (page 3 of the map pages, root "WorldMap"): its teleport mode, in which the link map shows door
// buttons, and the teleport action of those buttons.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIWorldMap : public UIModule {
public:
    UIWorldMap();

    // Door buttons of the link map show only while this is above 0; the map pages set it to -1 when they close.
    int32_t m_nTeleportMode = -1;

    // A door button of the link map (its window id is the map index): the pages close.
    static bool OnTeleportClicked(const CEGUI::EventArgs& args);
};

extern UIWorldMap gUIWorldMap;
