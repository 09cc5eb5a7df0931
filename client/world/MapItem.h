// Items lying on the map: not scene objects but small icon labels placed over their walk-grid cell every frame. They
// expire, fly to whoever picks them up, and the pick-up key and the pet's automatic pick-up ask the server for them.
#pragma once

#include "core/Hook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct UIWnd_t;

// Entry states.
enum MapItemState : uint8_t {
    MAPITEM_RESERVED = 0, // someone else's for now
    MAPITEM_FREE = 1,
    MAPITEM_FLY_PLAYER = 2,
    MAPITEM_FLY_PET = 3,
};

class MapItemEntry {
public:
    virtual ~MapItemEntry() = default;

    int32_t nIndex = 0;  // the drop's number on the map: the key of every operation
    int32_t nItemId = 0; // item.dc
    uint8_t byState = MAPITEM_RESERVED;
    uint8_t byDim = 0;      // shown half transparent while reserved
    int32_t nDropTime = -1; // game-clock second of the drop; -1 never expires
    int32_t nX = 0, nY = 0; // walk-grid cell
    UIWnd_t* pLabel = nullptr;
};

// What the pick-ups need of the panels and handlers above the world. Their owners fill these in at start; an entry
// not set answers "no" (no pet is out, no switch is on) and shows nothing.
struct MapItemServices {
    // The summoned pet's id, 0 while none is out.
    Hook<int32_t()> summonedPetId{"MapItemServices.summonedPetId"};
    // The signed 16-bit value at byte 70 of that pet's server record; false when the record is not found.
    Hook<bool(int32_t petId, int16_t& value)> petRecordValue70{"MapItemServices.petRecordValue70"};
    // The pet panel's automatic pick-up switch, and clearing it ("Pet/SkillPanel/Check2").
    Hook<bool()> petAutoPickSwitch{"MapItemServices.petAutoPickSwitch"};
    Hook<void()> clearPetAutoPickSwitch{"MapItemServices.clearPetAutoPickSwitch"};
    // The mode chosen on the pet action pane: the pet picks nothing up in mode 0.
    Hook<int32_t()> petModeNumber{"MapItemServices.petModeNumber"};
    // A server tip of the text table without argument.
    Hook<void(int32_t textId)> showServerTip{"MapItemServices.showServerTip"};
};
MapItemServices& GetMapItemServices();

class CMapItemManager {
public:
    CMapItemManager() = default;
    virtual ~CMapItemManager();
    CMapItemManager(const CMapItemManager&) = delete;
    CMapItemManager& operator=(const CMapItemManager&) = delete;

    // A copy of the entry with a label of its own; nothing for an index already held or without a free label.
    void AddItem(const MapItemEntry& entry);
    void RemoveItem(int32_t index);
    void ClearAllMapItem();
    // The server names who takes an item: it flies from its cell to the picker (or the picker's pet).
    void PickItem(int32_t index, int32_t pickerId, bool byPet);
    // The pick-up key: asks for the first free item within one grid scale of the local player's cell.
    void PickNearest();
    // Once a frame: flights, expiry, placement, the pet's automatic pick-up.
    void Update();

    void PlaceLabel(MapItemEntry* entry);
    // True when the flight is over (the entry is gone then).
    bool FlyStep(MapItemEntry* entry);

    const MapItemEntry* Find(int32_t index) const;
    size_t GetCount() const { return m_vecItems.size(); }

private:
    std::vector<MapItemEntry*> m_vecItems;
};

extern CMapItemManager gMapItemManager;

// The scene change's and the client reset's hook.
void ClearAllMapItem();
