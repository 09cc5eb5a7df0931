#include "gameui/UIWorldMap.h"

#include "gameui/WorldMaps.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

UIWorldMap gUIWorldMap;

UIWorldMap::UIWorldMap() : UIModule("WorldMap") {}

bool UIWorldMap::OnTeleportClicked(const CEGUI::EventArgs& args) {
    const auto& event = static_cast<const CEGUI::WindowEventArgs&>(args);
    // The teleport request itself belongs to the region pages of this panel, which are not built yet.
    DebugPrint("UIWorldMap: teleport to map %u asked\n", event.window ? unsigned(event.window->getID()) : 0u);
    CloseWorldMap();
    return true;
}
