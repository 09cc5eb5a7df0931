// Markers on the small and the big map.
#pragma once

// Deletes the party members' map markers; nothing when there are none.
void ReleaseSquadMapMarkers();

#include <cstdint>
#include <string>

// The name of a map from table BigMap of Map.dc (UTF-8); empty when the map has no row.
void GetMapNameByIndex(int32_t mapIndex, std::string& name);

// The small and the big map windows; the world and link maps. Nothing until the maps are built.
void HideMapWindows();
void ShowMiniMapTitle();
void InitWorldMap();
