// Item slots: the windows that can show one item icon, grouped in 39 container kinds, and the global slot table that
// registers them by window name, builds the bag, warehouse and guild-storage grids and answers what is where.
#pragma once

#include "items/Item.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <vector>

namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

class ItemIconBase;
class ItemIconStyle;

// Container kinds named by the code.
enum ContainerKind : int32_t {
    FST_NONE = 0,
    FST_EQUIP = 1,
    FST_BAG = 2,
    FST_TRADE_OWN = 3,
    FST_STOR_ = 4,
    FST_TRADE_OTHER = 5,
    FST_SHORTCUT = 6,
    FST_PET_SKILL_BAR = 7,
    FST_PET = 8,
    FST_MOUNT = 9,
    FST_PET_SKILL = 10,
    FST_SKILL_BASE = 11,
    FST_SKILL_0 = 12,
    FST_SHOP_GOODS = 24,
    FST_COPY_GAIN = 30,
    FST_ROBOT = 31,
    FST_UNI_STOR = 37,
    FST_KIND_COUNT = 39,
};

class ItemSlot {
public:
    ItemSlot(int32_t kind, int32_t index, CEGUI::Window* window);
    ItemSlot(const ItemSlot&) = delete;
    ItemSlot& operator=(const ItemSlot&) = delete;

    // The class's kind constant (the shortcut class answers 6 for kind 31 too).
    virtual int32_t GetKind() const = 0;
    // Takes the icon out without destroying it; null when the slot was empty.
    virtual ItemIconBase* DetachIcon();
    virtual ~ItemSlot();

    Item* GetItem() const;
    // Destroys the icon shown before (through its item), then shows this one.
    void SetIcon(ItemIconBase* icon);
    // The item destroys the icon the slot shows.
    void ClearIcon();
    // The slot lets go of the icon without anything else (the icon is being freed or moved).
    void ForgetIcon(ItemIconBase* icon);
    // Destroys the half-transparent picture of the slot's item, when it has one.
    void RemoveDimmedPicture();

    // The slot's window; a grid slot whose pane has not shown yet makes it now.
    CEGUI::Window* GetWindow() const {
        if (!m_pWindow && m_bWindowLater) const_cast<ItemSlot*>(this)->MakeWindow();
        return m_pWindow;
    }
    // A slot made without its window: it comes with the first show of its pane or the first GetWindow.
    bool IsWindowLater() const { return m_bWindowLater; }
    // The slot's window is on screen (it and every parent visible).
    bool IsShown() const;
    ItemIconBase* GetIcon() const { return m_pIcon; }
    int32_t GetKindField() const { return m_nKind; }
    int32_t GetIndex() const { return m_nIndex; }
    ItemSlotPos GetPos() const { return {m_nKind, m_nIndex}; }

protected:
    ItemIconBase* DetachPlain();
    virtual void MakeWindow() {}
    // The window made later becomes the slot's; the icon shown so far is put into it.
    void TakeWindow(CEGUI::Window* window);
    // Puts the icon's windows into the slot's window (or makes them, for an icon waiting for a shown slot) and fills
    // the frame's lines from its item.
    void PutIconInWindow();

    CEGUI::Window* m_pWindow = nullptr;
    ItemIconBase* m_pIcon = nullptr;
    int32_t m_nKind = 0;
    int32_t m_nIndex = 0;
    void* m_pPreviousUserData = nullptr;
    bool m_bWindowLater = false;
};

class ItemSlotManager {
public:
    ItemSlotManager();
    ~ItemSlotManager();

    ItemSlot* CreateSlot(int32_t kind, int32_t index, CEGUI::Window* window);
    // Stores the slot at its position; a null slot is ignored, and one whose index lies outside its kind's table is
    // refused with a warning (and deleted: nobody else owns it).
    bool RegisterSlot(ItemSlot* slot);
    ItemSlot* GetSlot(const ItemSlotPos& pos) const;
    ItemSlot* GetSlot(int32_t kind, int32_t index) const { return GetSlot(ItemSlotPos{kind, index}); }
    Item* GetItem(const ItemSlotPos& pos) const;
    Item* GetItem(int32_t kind, int32_t index) const { return GetItem(ItemSlotPos{kind, index}); }
    bool PutIcon(ItemIconBase* icon, const ItemSlotPos& pos);
    ItemSlot* FindFreeSlot(int32_t kind) const;
    int32_t CountFreeSlots(int32_t kind) const;
    void ShowContainerCounts(int32_t kind);
    void DimSlotIcon(const ItemSlotPos& pos);

    void SetBagCapacity(int32_t n);
    void SetStorageCapacity(int32_t n);
    void SetGuildStorageCapacity(int32_t n);
    void SetContainerCapacities(int32_t bag, int32_t extraPane, int32_t warehouse);

    // The player's containers (kinds 2, 0, 4, 37, 12..16) lose their slots and windows; the guild capacity with them.
    static void ClearPlayerContainers();
    int32_t DeleteSlot(ItemSlot* slot);
    void ClearKind(int32_t kind);
    void DestroyGuildStorageItems();

    // Registers the slots of the numbered windows name[0..digitOffset) + index, for count indices from first.
    void RegisterSlotRange(const char* name, int32_t digitOffset, int32_t first, int32_t count, int32_t kind);
    // One window; a missing window is skipped (false), with a warning in the debug log unless quiet. A range warns
    // once for the windows it misses.
    bool RegisterNamedSlot(const char* name, int32_t kind, int32_t index, bool quiet = false);
    CEGUI::Window* FindSlotWindow(const CEGUI::String& name);
    void RegisterAllSlots();
    // The pet and mount rows (kinds 8, 9) on the pet list's row windows and the 20 pet skill slots (kind 10).
    void RegisterPetSlots();
    // The 17 goods slots (kind 23) of the stall browsing list "Personal_sale/LIST"; nothing when made already.
    void RegisterPersonalSaleSlots();
    void RegisterMarketLpbSlots();
    void RegisterMailSlots();

    ItemSlot* CreateSkillSlot(Item* item);
    ItemIconBase* AddSkillSlotWithIcon(Item* item, const ItemIconStyle& style);

    int32_t GetBagCapacity() const { return m_nBagCapacity; }
    int32_t GetExtraCapacity() const { return m_nExtraCapacity; }
    int32_t GetStorageCapacity() const { return m_nStorageCapacity; }
    int32_t GetGuildCapacity() const { return m_nGuildCapacity; }
    // The number of positions of a kind (0 for kinds outside 0..38).
    static int32_t KindSize(int32_t kind);

    // An item put into that slot while it is not shown gets an icon that waits for its windows: the player's
    // containers (bag, equipment, storage, guild storage) fill from the server's lists far more often than they show.
    static bool MayWaitForWindows(const ItemSlot* slot);
    // Makes the windows of the waiting icons whose slots show now (called for every window shown).
    static void MakeShownWindows();

private:
    // Builds the grid slots [from, n) of a grid kind in the parent, five to a row.
    void BuildGrid(CEGUI::Window* parent, int32_t from, int32_t n, int32_t kind);
    int32_t ClampCapacity(int32_t kind, int32_t n) const;

    int32_t m_nBagCapacity = 0;
    int32_t m_nExtraCapacity = 0;
    int32_t m_nStorageCapacity = 0;
    int32_t m_nGuildCapacity = 0;
    std::vector<std::vector<ItemSlot*>> m_vecSlots;
};

extern ItemSlotManager gItemSlotManager;

// The slot drop handler subscribed to the slot windows (the item exchange takes the move).
bool OnItemDroppedOnSlot(const CEGUI::EventArgs& args);
