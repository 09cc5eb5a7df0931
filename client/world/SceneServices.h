// What the scene control asks of the interface systems, the panels and the map event areas above it. The layer that
// owns a service sets its entry when it starts; an entry not set is skipped.
#pragma once

#include <cstdint>

class CBaseObject;

struct SceneServices {
    // The small and the big map.
    void (*SetupMapsForScene)(int32_t mapId, float width, float height) = nullptr;
    void (*ClearMapMarkers)() = nullptr;
    void (*HideAllSquadMarkers)() = nullptr;
    void (*AddNpcMapMarker)(int32_t npcId, int32_t flag) = nullptr;
    // Items on the map, event areas, the chat's transfer map.
    void (*ClearAllMapItem)() = nullptr;
    void (*ClearEventAreas)() = nullptr;
    void (*ClearTransferChatMap)() = nullptr;
    // The target frame.
    void (*ShowSelectedObjectIcon)(CBaseObject* object) = nullptr;
    void (*HideSelectedObjectIcon)() = nullptr;
    // Interactive NPCs.
    void (*ConfigINPC)(CBaseObject* npc) = nullptr;
    // The model of the mount a transformed rider sits on, from the pet panel's data; -1 when none is known.
    int32_t (*GetRiddenMountModel)(const CBaseObject* rider) = nullptr;
    // The pick-up key: the nearest item lying on the map.
    void (*PickNearestMapItem)() = nullptr;
};

extern SceneServices gSceneServices;
