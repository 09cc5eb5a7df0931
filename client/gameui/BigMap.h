// The big map "BiM": the map's picture whole, fitted to the screen, with the player, the NPCs, the team members and
// labels naming the maps the scene's teleport points lead to.
#pragma once

#include <CEGUI/Size.h>

#include <cstdint>
#include <string>
#include <vector>

class CBaseObject;
class CDcDatabase;
namespace CEGUI {
class Window;
}

// Sizes the big map to the picture (texture size in pixels) and the scene's proportions within the frame's room,
// and computes the big map's scale and offsets.
void FitBigMapImage(const CEGUI::Sizef& texture, int32_t width, int32_t height, float sceneWidth, float sceneHeight);
void UpdateBigMapPlayerIcon(CBaseObject* object);

// The names of the maps the points "csd1", "csd2", ... of a map lead to, in order; the first point without a row
// ends the list. False when the query cannot be run.
bool ReadTeleportDestinations(int32_t mapIndex, std::vector<std::string>& names);
bool ReadTeleportDestinations(CDcDatabase& database, int32_t mapIndex, std::vector<std::string>& names);
void CreateTeleportLabels(int32_t mapIndex);
void ClearTeleportLabels();
const std::vector<CEGUI::Window*>& GetTeleportLabels();

// Hides the big map without touching the window stack (the map pages close, the game interface closes).
void HideBigMap();
