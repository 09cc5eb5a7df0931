// Item icons: what a slot shows of an item (picture, count, quality edge, cooldown overlay, disabled mask), the style
// a creator asks for, and the factory that makes and frees icons.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <vector>

namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

class Item;
class ItemSlot;

// Icon kinds (ItemIconBase::GetKind and the style's kind).
enum IconKind : int32_t { ICON_PLAIN = 1, ICON_GROUP = 2, ICON_FRAMED = 3 };

// What an icon is built with. The style kind: 1 plain, 2 framed, 3 group.
class ItemIconStyle {
public:
    virtual ~ItemIconStyle() = default;
    virtual int32_t GetIconKind() const { return 1; }
    bool showCount = true;
    bool hoverEvents = true;
    bool cooldownOverlay = true;
    bool draggable = true;
};
class ItemGroupIconStyle : public ItemIconStyle {
public:
    int32_t GetIconKind() const override { return 3; }
};
class ItemFramedIconStyle : public ItemIconStyle {
public:
    int32_t GetIconKind() const override { return 2; }
};

class ItemIconBase {
public:
    virtual ~ItemIconBase() = default;
    virtual int32_t GetKind() const = 0;
    virtual int32_t GetCount() const = 0;
    virtual ItemSlot* GetSlot() const { return nullptr; }
    virtual void OnTwoArguments(int32_t, int32_t) {}
    virtual bool Use() = 0;
    virtual void SetEnabled(bool enabled) {}
    virtual bool IsEnabled() const { return false; }
    virtual void Refresh(bool force) = 0;
    virtual CEGUI::Window* GetWindow() const = 0;
    virtual void Create(Item* item, const ItemIconStyle& style) = 0;
    virtual void Destroy() = 0;
    virtual void RefreshCount() = 0;
    virtual void SetSlot(ItemSlot* slot) {}

    Item* GetItem() const { return m_pItem; }
    // The picture (made first when the icon waits for its windows).
    CEGUI::Window* GetPicture() const;
    // The picture's child of that window id, or null.
    CEGUI::Window* GetPictureChild(uint32_t id) const;
    // An icon of a container that is not shown keeps its item and slot but has no windows yet: they are made when
    // the slot shows (ItemSlotManager::MakeShownWindows) or when anything asks for them.
    bool IsWaitingForWindows() const { return m_bWaiting; }
    virtual void MakeWindows() {}
    // The number a stall's goods icon carries for the purchase request (set by the stall browser).
    int32_t m_nStallNumber = 0;

protected:
    // Picture, count text and quality edge (creation steps 2 to 4).
    void CreatePicWindow(Item* item, const ItemIconStyle& style);
    // Gives the count text back to the pool, destroys the picture and releases its imageset.
    void DestroyPicture();
    void ShowCountText(int32_t n);

    CEGUI::Window* m_pPicture = nullptr;
    Item* m_pItem = nullptr;
    CEGUI::Window* m_pOuter = nullptr;
    bool m_bWaiting = false;
};

class ItemIcon : public ItemIconBase {
public:
    ~ItemIcon() override;
    int32_t GetKind() const override { return ICON_PLAIN; }
    int32_t GetCount() const override;
    ItemSlot* GetSlot() const override { return m_pSlot; }
    bool Use() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_bEnabled != 0; }
    void Refresh(bool force) override;
    CEGUI::Window* GetWindow() const override;
    void Create(Item* item, const ItemIconStyle& style) override;
    // Takes the item and the style; the windows come with MakeWindows.
    void CreateWaiting(Item* item, const ItemIconStyle& style);
    void MakeWindows() override;
    void Destroy() override;
    void RefreshCount() override;
    void SetSlot(ItemSlot* slot) override { m_pSlot = slot; }
    virtual void RefreshCooldown();
    // The icons waiting for their windows.
    static const std::vector<ItemIcon*>& WaitingIcons();

    void EnableDrag(bool enabled);
    // n below 2 hides the count; otherwise shows it. Returns n (1 without a count window).
    int32_t SetCountText(int32_t n);
    // 1 an empty text, 0 no text (a group icon in a slot leaves it), any other number its digits.
    void ShowCount(int32_t n);
    void SetPictureUserData(void* value);
    void* GetPictureUserData() const;
    uint8_t m_bEnabled = 1; // read and written by the shortcut bar's usable check

protected:
    void BuildWindows(Item* item, const ItemIconStyle& style);

    bool m_bHover = false;
    ItemSlot* m_pSlot = nullptr;
    // What a waiting icon is built with.
    ItemIconStyle m_style;
};

// One icon for every live item of one id and kind (potions of one sort on the shortcut bar).
class ItemGroupIcon : public ItemIcon {
public:
    ItemGroupIcon();
    ~ItemGroupIcon() override;
    int32_t GetKind() const override { return ICON_GROUP; }
    int32_t GetCount() const override;
    bool Use() override;
    void Create(Item* item, const ItemIconStyle& style) override { CreateGroup(item, style); }
    void Destroy() override;
    void RefreshCount() override;
    void RefreshCooldown() override;
    virtual void CreateGroup(Item* item, const ItemIconStyle& style);

    void AddItem(Item* item);
    void RemoveItem(Item* item);
    // Drops the first item of count 0; true when items remain after that drop (false when none had count 0).
    bool DropEmptyItem();
    const std::vector<Item*>& GetItems() const { return m_vecItems; }
    // Every group icon alive: a new item looks for the groups of its id here, not through every item.
    static const std::vector<ItemGroupIcon*>& LiveIcons();

private:
    std::vector<Item*> m_vecItems;
};

// An icon inside a 145 x 39 frame, without slot or dragging.
class ItemFramedIcon : public ItemIconBase {
public:
    // Its own kind: a framed icon is neither a plain nor a group icon, and is never cast to one.
    int32_t GetKind() const override { return ICON_FRAMED; }
    int32_t GetCount() const override;
    bool Use() override;
    void Refresh(bool force) override;
    CEGUI::Window* GetWindow() const override { return m_pPicture; }
    void Create(Item* item, const ItemIconStyle& style) override;
    void Destroy() override;
    void RefreshCount() override;
    CEGUI::Window* GetFrame() const { return m_pOuter; }
};

class ItemIconFactory {
public:
    ItemIconBase* Create(Item* item, const ItemIconStyle& style);
    // A plain icon without windows (see ItemIconBase::IsWaitingForWindows); other kinds are made at once.
    ItemIconBase* CreateWaiting(Item* item, const ItemIconStyle& style);
    // Takes the icon out of its slot, destroys its windows and frees it; null is ignored.
    void Release(ItemIconBase* icon);
    // The icon's item destroys the icon.
    void DestroyThroughItem(ItemIconBase* icon);
};
extern ItemIconFactory gItemIconFactory;

// The text of an icon frame's line by its kind: 1 the item's name, 2 its value, 3 its level (a skill's with "/" and
// its maximum level), 4 its count; kind 5 keeps the caller's text as the line's "UsrDat"; other kinds leave it.
void FillIconText(Item* item, int32_t kind, CEGUI::Window* line, const CEGUI::String* callerText);
// FillIconText on the line of that id in the frame around the slot window, when window, item and kind are given.
void SetIconFrameFromItem(CEGUI::Window* slotWindow, Item* item, int32_t kind, const CEGUI::String* callerText,
                          uint32_t childId);
// The two lines of the frame around a slot window after the item it now shows (its name, then the frame's kind);
// without an item both lines empty. Nothing for a slot window outside an icon frame.
void FillIconFrame(CEGUI::Window* slotWindow, Item* item);

// Unloads the imageset of the icon's item picture.
void ReleaseItemPicture(ItemIconBase* icon);
