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

// Team members on the maps. Until the maps are built only the member frames' scene names are kept.
struct SquadMemberInfo;
struct SquadPosInfo;
void ShowSquadMemberOnMap(const SquadMemberInfo& member);
void UpdateSquadMarker(const SquadPosInfo& position);
// 0 clears every member's marker.
void ClearSquadMapIcons(int32_t memberId);
void ShowTeamMemberMapMarker(int32_t memberId, int32_t mapIndex);
void RefreshSquadMapIcons();
// The map a member is on, under his frame, when it is not the local player's map.
void SetSquadMemberSceneName(int32_t memberId, int32_t mapIndex);
