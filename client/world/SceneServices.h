// What the scene control asks of the interface systems, the panels and the map event areas above it. The layer that
// owns a service sets its entry when it starts; an entry not set is skipped.
#pragma once

#include <cstdint>

class CBaseObject;
namespace CEGUI {
class String;
class Window;
}

struct SceneServices {
    // The small and the big map.
    void (*SetupMapsForScene)(int32_t mapId, float width, float height) = nullptr;
    void (*ClearMapMarkers)() = nullptr;
    void (*HideAllSquadMarkers)() = nullptr;
    void (*AddNpcMapMarker)(int32_t npcId, int32_t flag) = nullptr;
    // The local player moved: the minimap scrolls after him, the big map moves his icon.
    void (*UpdateMiniMapPosition)(CBaseObject* player) = nullptr;
    // Items on the map, event areas, the chat's transfer map.
    void (*ClearAllMapItem)() = nullptr;
    void (*ClearEventAreas)() = nullptr;
    // The local player's step checks the event areas of the map.
    void (*CheckEventAreas)(int32_t mapIndex) = nullptr;
    void (*ClearTransferChatMap)() = nullptr;
    // The local player's update hands a whisper target picked in the side chat window to the chat box.
    void (*TakeChatTarget)() = nullptr;
    // The target frame.
    void (*ShowSelectedObjectIcon)(CBaseObject* object) = nullptr;
    void (*HideSelectedObjectIcon)() = nullptr;
    // Interactive NPCs.
    void (*ConfigINPC)(CBaseObject* npc) = nullptr;
    // The model of the mount a transformed rider sits on, from the pet panel's data; -1 when none is known.
    int32_t (*GetRiddenMountModel)(const CBaseObject* rider) = nullptr;
    // NPCs and monsters: the quest state on the maps, talking to an NPC by its quest mark, closing the talk when the
    // player walks away, the target frame's bars, the fight-information panel of a monster.
    void (*UpdateNpcMapMarkers)(int32_t npcId, int32_t state) = nullptr;
    bool (*RequestNpcMacro)(CBaseObject* npc) = nullptr;
    void (*CloseNpcTalk)(int32_t npcId) = nullptr;
    void (*SetHeadBar)(const char* bar, const char* text, int32_t current, int32_t maximum) = nullptr;
    void (*RefreshFightInfo)(CBaseObject* monster) = nullptr;
    // The pick-up key: the nearest item lying on the map.
    void (*PickNearestMapItem)() = nullptr;
    // The player's fight: the refusal notice, the head-frame bars (windows by name; "%d/%d"), the object of the
    // target frame (id 0 none) and the team's slots (0 the local player, 1..3 members, -1 anyone else).
    void (*ShowNoticeText)(const CEGUI::String& text, const char* colour) = nullptr;
    void (*GetSelectedObject)(int32_t& id, int32_t& kind) = nullptr;
    int32_t (*FindTeamMemberIndex)(int32_t playerId) = nullptr;
    int32_t (*GetTeamMemberId)(int32_t slot) = nullptr;
};

extern SceneServices gSceneServices;
