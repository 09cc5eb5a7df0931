// The bag panel "BaG/WND": the carried items on tab pages, the money, the used-slot count and the sort; it also owns
// the global slot numbers and the bag searches the crafting, pet, robot, mail and map code call.
#pragma once

#include "ui/ModuleBases.h"

#include <CEGUI/Vector.h>

#include <cstdint>
#include <vector>

namespace CEGUI {
class Window;
}
class Item;

// The global slot number of a position: kind 3 below 10 -> index, kind 1 below 20 -> 10 + index, kind 2 below 100
// -> 30 + index, kind 4 below 100 -> 130 + index; -1 otherwise (bag index 100 has none).
int32_t ContainerSlotId(int32_t kind, int32_t index);

// One pass of a container sort: the swap moves that bring its items into ascending key order, two bytes each
// (source and target slot numbers). Shared by the bag and the storage.
class ContainerSort {
public:
    // One item of a pass: its index in the container, the slot number it stands at and its sort key.
    struct SortItem {
        int32_t index;
        int32_t slot;
        int32_t key;
    };

    // capacity slots of the container kind, numbered from firstSlot; the buffer holds 2 x capacity bytes.
    static bool BuildMoves(int32_t kind, int32_t capacity, uint8_t* buffer, int32_t& length, const char* source);
    // The moves of one pass over the container's items (those with a record), by their keys.
    static bool PlanMoves(int32_t kind, int32_t capacity, const std::vector<SortItem>& items, uint8_t* buffer,
                          int32_t& length);
    // One pass at the server: nothing while 0x14002c is locked; otherwise the moves sent (the id then stays locked
    // until the reply) and sorting set, or, with nothing to move, the id freed and sorting cleared.
    static void SendPass(int32_t kind, int32_t capacity, bool& sorting, const char* source);
    // Forgets a pass in flight (its reply will not come): the id freed and sorting cleared.
    static void EndPass(bool& sorting);
};

class UIBag : public UITabMod {
public:
    static constexpr uint32_t kSortMsg = 0x14002c;
    static constexpr uint32_t kCountRefreshMs = 1000;

    UIBag();
    ~UIBag() override;

    bool OnCreate() override;
    void OnShow() override;
    void Update(float elapsed) override;
    void OnReset() override;

    // The tab of a container's page: kind 2 page 0 (caption text 3000011), kind 0 page 1 (no caption).
    virtual int32_t AddPane(int32_t kind);

    // "BaG/Pane<n>" with the bag drop handler subscribed; null when absent.
    static CEGUI::Window* GetPaneWindow(int32_t n);
    // The page set-up before the bag grids are built (2 the bag, 0 the extra pane): the page's tab.
    static void ShowPane(int32_t n);
    static int32_t GetShownPane() { return s_nShownPane; }
    // While an icon of the bag is dragged: the tab under the point is selected.
    static void SelectTabUnderPoint(const CEGUI::Vector2f& point);
    // "BaG/WND/refresh" enabled only while every bag icon is usable.
    static void RefreshSortButton();
    // The money of the character info in "BaG/Money".
    static void RefreshMoney();
    // 0x110010: a gain or loss told in the chat with the coin sound, then stored and shown.
    static void OnPlayerMoney(int64_t money);

    // The bag sort runs in passes, each answered by 0x14002c.
    static bool IsSorting();
    static void SendSort();
    static bool BuildSortMoves(uint8_t* buffer, int32_t& length);

    // Bag searches, in bag index order. "Slot" answers are global slot numbers.
    // The item at a remembered bag slot number when its first icon is usable and it has property a and property b
    // (or c); null otherwise. Only bag numbers 30 to 129 are looked up: the position lookup takes any other number,
    // -1 included, for the first slot of the extra bag page.
    static Item* UsableItemAtSlot(int32_t slot, int32_t a, int32_t b, int32_t c = -1);
    static int32_t FindFriendItemSlot();
    static int32_t FindLaBaItemSlot();
    static int32_t FindMapItemSlot();
    // The first item whose record has property 315 (or the one given), else -1.
    static int32_t FindSlotOfItemWithProperty(int32_t property = 315);
    static int32_t FindUsableSlotByBaseId(int32_t id);
    static int32_t FindDismantleSlotByBaseId(int32_t id);
    static int32_t FindSlotByPropertyValue(int32_t property, int32_t value);
    static Item* FindItemByBaseId(int32_t id);
    static int32_t CountItemsByBaseId(int32_t id);
    static int32_t CountPlainItemsByBaseId(int32_t id);
    static int32_t CountItemsByPropertyValue(int32_t property, int32_t value);
    // The best bag item for the pet's automatic feeding by property p; 0 when none has p, -1 while it cools down.
    static int32_t SearchBagForPetItem(int32_t property);

private:
    std::vector<int32_t> m_vecExclusions;
    bool m_bSorting = false;
    uint32_t m_dwLastCountRefresh = 0;

    static int32_t s_nShownPane;
};

extern UIBag gUIBag;
