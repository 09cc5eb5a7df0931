// Markers on the small and the big map: NPCs with their quest state, team members, and the labels the markers and
// the teleport points share; the names of maps.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI {
class Window;
}
struct SquadMemberInfo;
struct SquadPosInfo;

// The name of a map from table BigMap of Map.dc (UTF-8); empty when the map has no row.
void GetMapNameByIndex(int32_t mapIndex, std::string& name);
// A map name as the table stores it, as UTF-8 (rows written in the game's code page are converted).
std::string MapNameText(const std::string& stored);

// One team slot's markers: created four at a time, they keep their member across scene changes.
struct SquadMarker {
    CEGUI::Window* pBigIcon = nullptr;
    CEGUI::Window* pMiniIcon = nullptr;
    int32_t nId = 0; // 0: free
    CEGUI::Window* pName = nullptr;
    CEGUI::String strName;
};

struct NpcMapMarker {
    CEGUI::Window* pIcon = nullptr;
    CEGUI::Window* pLabel = nullptr; // null on the minimap
    CEGUI::Window* pState = nullptr;
    int32_t nId = 0;
};

// What the marker window builders read: window names start with the prefix's first two characters ("SM", "BM",
// "TP"); x and y are pixels inside the parent.
struct MapMarkerParams {
    const char* prefix = "SM";
    CEGUI::Window* parent = nullptr;
    CEGUI::String text;
    float x = 0;
    float y = 0;
    int32_t id = 0;
    NpcMapMarker* destination = nullptr;
    bool frame = false;
    const char* font = "hei9";
    bool label = false;
};

void CreateNpcIconWindow(MapMarkerParams& params);
void CreateNpcStateWindow(MapMarkerParams& params);
// The frame of a name label, placed above (x, y) and kept inside the big map's picture.
CEGUI::Window* CreateMapNameLabel(MapMarkerParams& params);

// NPC markers, fed by the scene control while it places the scene's NPCs; a scene change drops them.
void AddNpcMapMarker(int32_t npcId, int32_t state);
void UpdateNpcMapMarkers(int32_t npcId, int32_t state);
void ClearMapMarkers();
const std::vector<NpcMapMarker>& GetMiniMapNpcMarkers();

// Team markers, fed by the team handlers.
void CreateSquadMarkers();
// Frees the four marker records on the return to the login screen (the windows stay with the layout).
void ReleaseSquadMarkers();
void HideAllSquadMarkers();
SquadMarker* FindSquadMarker(int32_t memberId);
const std::vector<SquadMarker*>& GetSquadMarkers();
void ShowSquadMemberOnMap(const SquadMemberInfo& member);
// Moves a member's markers on both maps (the same as CGameUIWnd::UpdateSquadMarker).
void UpdateSquadMarker(const SquadPosInfo& position);
void PlaceSquadMarkerOnBigMap(const SquadPosInfo& position);
// 0 clears every member's marker.
void ClearSquadMapIcons(int32_t memberId);
void ShowTeamMemberMapMarker(int32_t memberId, int32_t mapIndex);
void RefreshSquadMapIcons();
// The member is on another map: his markers hide and his frame names that map.
void SetSquadMemberSceneName(int32_t memberId, int32_t mapIndex);
// The member's frame names his map, or nothing when it is the local player's.
void ShowSquadMapName(int32_t memberId, int32_t mapIndex);
