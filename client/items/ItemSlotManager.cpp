/*
 * Keeps a table of slots by kind and index and ties each slot to its window and icon. Slots over
 * layout windows come from RegisterAllSlots through CreateSlot, grid slots from the capacity
 * setters through BuildGrid, and skill slots one at a time; RegisterSlot puts them into the table,
 * which then owns them. A slot only links to its icon, and icons are destroyed through their item.
 * Grid slots in a hidden pane have no window at first: an event watch calls MakeShownWindows when
 * something is shown, which makes the slot windows and then those of the waiting icons.
 */
#include "items/ItemSlotManager.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/SlotServices.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/GlobalEventSet.h>

#include <string>

// The static methods work on this one instance. Its constructor runs before main and can read the
// size table because that is constexpr.
ItemSlotManager gItemSlotManager;

namespace {

// Positions per kind, fixed at construction.
constexpr int32_t kKindSizes[FST_KIND_COUNT] = {
    0, 21, 101, 10, 101, 10, 25, 8,  5,  5,  20, 0,  60, 60, 60, 60, 60, 1,   2, 1,
    3, 2,  2,   17, 0,   10, 13, 10, 11, 20, 4,  10, 22, 3,  21, 4,  3,  301, 3,
};

// The kinds that BuildGrid accepts; CreateSlot makes none of them, so their places hold
// GridItemSlot objects only.
bool IsGridKind(int32_t kind) {
    return kind == FST_BAG || kind == FST_NONE || kind == FST_STOR_ || kind == FST_UNI_STOR;
}

class PlainItemSlot : public ItemSlot {
public:
    using ItemSlot::ItemSlot;
    // Reports the kind the slot was made with, so here GetKind and GetKindField agree.
    int32_t GetKind() const override { return m_nKind; }
};

// Shortcut bar slots (kind 6) and the robot's item slots (kind 31) share one class.
class ShortcutItemSlot : public ItemSlot {
public:
    using ItemSlot::ItemSlot;
    // Robot slots report the shortcut kind as well; code that must tell the two apart uses
    // GetKindField.
    int32_t GetKind() const override { return FST_SHORTCUT; }
    // Taking an icon off the bar also clears that position in the stored configuration. The null
    // result has two meanings: there was no icon, or a group icon stayed because it still has
    // items to show.
    ItemIconBase* DetachIcon() override {
        if (!m_pIcon) return nullptr;
        if (m_pIcon->GetCount() != 0 && m_pIcon->GetKind() == ICON_GROUP) {
            // A stack of the group ran out while others remain: the bar keeps showing the group.
            if (static_cast<ItemGroupIcon*>(m_pIcon)->DropEmptyItem()) return nullptr;
        }
        // Positions are sent one higher than the index, and the zero id empties them. DeleteSlot
        // comes through here too; PostClientConfig itself sends nothing outside the world.
        PostClientConfig(static_cast<uint8_t>(m_nIndex + 1), 0, 0);
        return DetachPlain();
    }
};

// Grid slots own their run-time windows, five to a row in their pane. A pane that is not shown gets its slot
// windows when it shows (ItemSlotManager::MakeShownWindows): the lists that build the grids come far more often.
class GridItemSlot : public ItemSlot {
public:
    // The base gets no window; MakeWindow supplies it now, or later when the pane shows. Until
    // then the slot can already hold an icon.
    GridItemSlot(int32_t kind, int32_t index, CEGUI::Window* parent, bool later)
        : ItemSlot(kind, index, nullptr), m_pParent(parent) {
        m_bWindowLater = later;
        if (!later) MakeWindow();
    }
    int32_t GetKind() const override { return m_nKind; }
    // The window goes before the base destructor runs, which therefore tests whether it is still
    // alive before touching its user data.
    ~GridItemSlot() override { DestroyGuiWindow(m_pWindow); }
    CEGUI::Window* GetParent() const { return m_pParent; }

protected:
    // Five cells to a row, 36 pixels apart: index 7 is column 2 of row 1, at x 72 and y 36. The
    // window joins its pane before TakeWindow, because TakeWindow places a waiting icon and asks
    // whether the slot is shown, which depends on the parents.
    void MakeWindow() override {
        m_bWindowLater = false;
        CEGUI::Window* window = CreateSlotWindow(nullptr);
        if (m_pParent && IsWindowAlive(m_pParent)) m_pParent->addChild(window);
        window->setAlwaysOnTop(true);
        window->setPosition(
            CEGUI::UVector2(CEGUI::UDim(0, (m_nIndex % 5) * 36.0f), CEGUI::UDim(0, (m_nIndex / 5) * 36.0f)));
        ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&OnItemDroppedOnSlot));
        // Last, so that an icon put in while the slot had no window finds a finished one.
        TakeWindow(window);
    }

private:
    CEGUI::Window* m_pParent = nullptr;
};

// Skill-list slots and NPC shop goods sit in icon frames that go with them.
class FramedItemSlot : public ItemSlot {
public:
    using ItemSlot::ItemSlot;
    int32_t GetKind() const override { return m_nKind; }
    // The frame was made for this slot alone and goes with it, and its neighbours are laid out
    // again.
    ~FramedItemSlot() override {
        if (IsWindowAlive(m_pWindow)) DestroyWindowAndRelayout(m_pWindow);
    }
};

// Kept so that a second call can see that the subscription exists, and renew it if the event set
// has dropped it.
CEGUI::Event::Connection gShownWatch;

// False leaves the event open for other listeners of the global set.
bool OnAnyWindowShown(const CEGUI::EventArgs&) {
    ItemSlotManager::MakeShownWindows();
    return false;
}

// A parent's show makes its children shown without an event of theirs: every shown window is looked at.
bool WatchShownWindows() {
    if (gShownWatch.isValid() && gShownWatch->connected()) return true;
    auto* events = CEGUI::GlobalEventSet::getSingletonPtr();
    // Before CEGUI's global event set exists nothing can be watched. False tells the callers to
    // make windows at once, since no later show would do it.
    if (!events) return false;
    // Global events carry the namespace of their source, so the name is put together from both
    // parts.
    gShownWatch = events->subscribeEvent(CEGUI::Window::EventNamespace + "/" + CEGUI::Window::EventShown,
                                         CEGUI::Event::Subscriber(&OnAnyWindowShown));
    return true;
}

CEGUI::String Decimal(int32_t value) {
    return CEGUI::PropertyHelper<int>::toString(value);
}

} // namespace

// ---- ItemSlot

ItemSlot::ItemSlot(int32_t kind, int32_t index, CEGUI::Window* window)
    : m_pWindow(window), m_nKind(kind), m_nIndex(index) {
    // A slot may have no window yet; TakeWindow then does the same linking later.
    if (!m_pWindow) return;
    m_pPreviousUserData = m_pWindow->getUserData();
    m_pWindow->setUserData(this);
}

ItemSlot::~ItemSlot() {
    // The icon can outlive the slot, so its pointer back is cleared here; the icon itself is not
    // destroyed.
    if (m_pIcon) m_pIcon->SetSlot(nullptr);
    // A slot that never took its place gives the window back to the slot it had.
    if (IsWindowAlive(m_pWindow) && m_pWindow->getUserData() == this) m_pWindow->setUserData(m_pPreviousUserData);
}

// Gives a window to a slot made without one, then places the icon that may have arrived before it.
void ItemSlot::TakeWindow(CEGUI::Window* window) {
    m_pWindow = window;
    if (!window) return;
    m_pPreviousUserData = window->getUserData();
    window->setUserData(this);
    PutIconInWindow();
}

// Shows the current icon in the slot's window. An icon that waits for its windows gets them only
// if the slot is visible; an icon that has them is attached as a child. The frame is refreshed in
// either case.
void ItemSlot::PutIconInWindow() {
    if (!m_pIcon) return;
    if (m_pIcon->IsWaitingForWindows()) {
        // Its windows come when the slot shows; a shown slot makes them now (they attach to this window).
        if (IsShown()) m_pIcon->MakeWindows();
    } else if (m_pWindow && m_pIcon->GetWindow()) {
        m_pWindow->addChild(m_pIcon->GetWindow());
    }
    FillIconFrame(m_pWindow, m_pIcon->GetItem());
}

// Visible with all its parents; a slot without a window counts as not shown.
bool ItemSlot::IsShown() const {
    return m_pWindow && m_pWindow->isEffectiveVisible();
}

Item* ItemSlot::GetItem() const {
    return m_pIcon ? m_pIcon->GetItem() : nullptr;
}

// Puts an icon into the slot. A different icon already there is destroyed through its item, or
// just unlinked if it has no item. Null only removes the old icon, and setting the same icon again
// places it anew.
void ItemSlot::SetIcon(ItemIconBase* icon) {
    if (m_pIcon && m_pIcon != icon) {
        ItemIconBase* old = m_pIcon;
        if (old->GetItem())
            old->GetItem()->DestroyIcon(old);
        else
            ForgetIcon(old);
    }
    if (!icon) return;
    // An icon shows in one slot at a time.
    if (ItemSlot* previous = icon->GetSlot(); previous && previous != this) previous->ForgetIcon(icon);
    // Both links are set before the icon is placed, because PutIconInWindow reads m_pIcon and
    // windows made there attach to the icon's slot.
    icon->SetSlot(this);
    m_pIcon = icon;
    PutIconInWindow();
}

ItemIconBase* ItemSlot::DetachIcon() {
    return DetachPlain();
}

// Unlinks the icon and returns it alive; the caller decides what becomes of it.
ItemIconBase* ItemSlot::DetachPlain() {
    ItemIconBase* icon = m_pIcon;
    if (!icon) return nullptr;
    ForgetIcon(icon);
    return icon;
}

// Breaks the link on both sides without destroying the icon. A call for an icon this slot does not
// hold changes nothing, so a late call cannot empty a slot that has been filled again.
void ItemSlot::ForgetIcon(ItemIconBase* icon) {
    if (!icon || icon != m_pIcon) return;
    // The icon's window is taken out only while it is a child of this slot; it may not exist yet
    // or may sit under another parent.
    if (!icon->IsWaitingForWindows() && IsWindowAlive(m_pWindow) && IsWindowAlive(icon->GetWindow()) &&
        icon->GetWindow()->getParent() == m_pWindow)
        m_pWindow->removeChild(icon->GetWindow());
    icon->SetSlot(nullptr);
    m_pIcon = nullptr;
    FillIconFrame(m_pWindow, nullptr);
}

void ItemSlot::RemoveDimmedPicture() {
    if (!IsWindowAlive(m_pWindow)) return;
    // Counted from the end, because destroying a child moves the later ones down one index. The
    // test comes before the decrement, so the unsigned counter stops after 0.
    for (size_t i = m_pWindow->getChildCount(); i-- > 0;)
        if (CEGUI::Window* child = m_pWindow->getChildAtIdx(i); child->getID() == ui::kIdDimmed)
            DestroyGuiWindow(child);
}

// Unlike DetachIcon this destroys the icon. An icon without an item has nothing to destroy it
// through, so it is reported and stays in the slot.
void ItemSlot::ClearIcon() {
    if (!m_pIcon) return;
    if (Item* item = m_pIcon->GetItem()) {
        item->DestroyIcon(m_pIcon);
        m_pIcon = nullptr;
        return;
    }
    const std::string text =
        "Icon has no Item : Bag Type:" + std::to_string(m_nKind) + " index:" + std::to_string(m_nIndex);
    pErrorReporter->ReportAssert(text.c_str(), __FILE__, __LINE__, true);
}

// ---- ItemSlotManager

ItemSlotManager::ItemSlotManager() {
    // The lists get their full size here, filled with null, and are not resized afterwards in this
    // code; RegisterSlot relies on that when it holds a reference to a place.
    m_vecSlots.resize(FST_KIND_COUNT);
    for (int32_t kind = 0; kind < FST_KIND_COUNT; ++kind)
        m_vecSlots[kind].assign(kKindSizes[kind], nullptr);
}

// The same kinds that ClearPlayerContainers empties, among them the skill lists 12 to 16.
ItemSlotManager::~ItemSlotManager() {
    for (int32_t kind : {2, 0, 4, 37, 12, 13, 14, 15, 16})
        ClearKind(kind);
}

// An unknown kind has size 0, so the index check in RegisterSlot refuses it without a test of its
// own.
int32_t ItemSlotManager::KindSize(int32_t kind) {
    return kind >= 0 && kind < FST_KIND_COUNT ? kKindSizes[kind] : 0;
}

// Picks the class for a kind and makes the slot, but does not enter it in the table: the result
// belongs to the caller until RegisterSlot takes it. FST_NONE gives null quietly; the other kinds
// not made here and kinds outside 0 to 38 are reported first.
ItemSlot* ItemSlotManager::CreateSlot(int32_t kind, int32_t index, CEGUI::Window* window) {
    if (kind == FST_NONE) return nullptr;
    if (kind == FST_BAG || kind == FST_STOR_ || kind == FST_SKILL_BASE || kind == FST_UNI_STOR || kind < 0 ||
        kind > 38) {
        pErrorReporter->ReportAssert("0", __FILE__, __LINE__, true);
        return nullptr;
    }
    if (kind == FST_SHORTCUT || kind == FST_ROBOT) return new ShortcutItemSlot(kind, index, window);
    if ((kind >= 12 && kind <= 16) || kind == FST_SHOP_GOODS) return new FramedItemSlot(kind, index, window);
    return new PlainItemSlot(kind, index, window);
}

// Takes over the slot whatever the result: it is either in the table or already deleted, so after
// false the pointer must not be used.
bool ItemSlotManager::RegisterSlot(ItemSlot* slot) {
    if (!slot) return false;
    const int32_t kind = slot->GetKindField();
    const int32_t index = slot->GetIndex();
    if (index < 0 || index >= KindSize(kind)) {
        // No place in the table: nothing would ever find or free it.
        DebugPrint("warning: slot index %d outside container kind %d (%d positions) refused\n", index, kind,
                   KindSize(kind));
        slot->DetachIcon();
        delete slot;
        return false;
    }
    ItemSlot*& place = m_vecSlots[kind][index];
    // A place that is taken loses its old slot, whose icon is detached, not destroyed. Registering
    // the same slot again leaves it alone.
    if (place && place != slot) DeleteSlot(place);
    place = slot;
    return true;
}

// Null for a kind or index outside the table as well as for a place without a slot, so callers
// need one test.
ItemSlot* ItemSlotManager::GetSlot(const ItemSlotPos& pos) const {
    if (pos.kind < 0 || pos.kind >= FST_KIND_COUNT) return nullptr;
    const auto& slots = m_vecSlots[pos.kind];
    if (pos.index < 0 || pos.index >= static_cast<int32_t>(slots.size())) return nullptr;
    return slots[pos.index];
}

Item* ItemSlotManager::GetItem(const ItemSlotPos& pos) const {
    ItemSlot* slot = GetSlot(pos);
    return slot ? slot->GetItem() : nullptr;
}

// With no slot at the position the icon is left as it was, and false tells the caller that it is
// still unplaced.
bool ItemSlotManager::PutIcon(ItemIconBase* icon, const ItemSlotPos& pos) {
    ItemSlot* slot = GetSlot(pos);
    if (!slot) {
        DebugPrint("warning: no slot at kind %d index %d for an icon\n", pos.kind, pos.index);
        return false;
    }
    slot->SetIcon(icon);
    return true;
}

// The search ends at the first place without a slot, since grids are filled from index 0 without
// gaps and the rest lies beyond the capacity. It therefore suits only kinds that are registered
// from index 0.
ItemSlot* ItemSlotManager::FindFreeSlot(int32_t kind) const {
    if (kind < 0 || kind >= FST_KIND_COUNT) return nullptr;
    for (ItemSlot* slot : m_vecSlots[kind]) {
        if (!slot) return nullptr;
        if (!slot->GetIcon()) return slot;
    }
    return nullptr;
}

// Counts up to the first missing slot, by the same rule as FindFreeSlot: with 30 slots made and 10
// icons in them the result is 20.
int32_t ItemSlotManager::CountFreeSlots(int32_t kind) const {
    if (kind < 0 || kind >= FST_KIND_COUNT) return 0;
    int32_t count = 0;
    for (ItemSlot* slot : m_vecSlots[kind]) {
        if (!slot) break;
        if (!slot->GetIcon()) ++count;
    }
    return count;
}

// Updates the number line of one of the three containers that have a capacity; other kinds return
// at once.
void ItemSlotManager::ShowContainerCounts(int32_t kind) {
    const char* window = nullptr;
    const char* label = nullptr;
    int32_t capacity = 0;
    switch (kind) {
    case FST_BAG:
        window = "BaG/WND/Num", label = "FST_BAG:", capacity = m_nBagCapacity;
        break;
    case FST_STOR_:
        window = "BaGStorage/WND/Num", label = "FST_STOR_", capacity = m_nStorageCapacity;
        break;
    case FST_UNI_STOR:
        window = "GHSto/Num", label = "FST_UNI_STOR:", capacity = m_nGuildCapacity;
        break;
    default:
        return;
    }
    // The slots in use of the capacity: the player reads "10 / 30" as ten items in a bag of thirty.
    int32_t used = 0;
    for (ItemSlot* slot : m_vecSlots[kind]) {
        if (!slot) break;
        if (slot->GetIcon()) ++used;
    }
    const CEGUI::String text = Decimal(used) + " / " + Decimal(capacity);
    // The text is set only when it differs, which saves a needless text change in the window.
    if (CEGUI::Window* target = ui::FindWindow(window); target && target->getText() != text) target->setText(text);
    DebugPrint("%sNum: %s \n", label, text.c_str());
}

// Lays a half transparent copy of the item's picture over the slot. It is a window of its own, so
// it can stay when the icon leaves; RemoveDimmedPicture finds it by its id.
void ItemSlotManager::DimSlotIcon(const ItemSlotPos& pos) {
    ItemSlot* slot = GetSlot(pos);
    Item* item = slot ? slot->GetItem() : nullptr;
    if (!item) return;
    // One such picture per slot: the item shown last replaces the one before.
    slot->RemoveDimmedPicture();
    if (CEGUI::Window* picture = CreateImageWindow(item->GetImageFileName())) {
        picture->setID(ui::kIdDimmed);
        picture->setAlpha(0.5f);
        // Pass-through, so that the mouse still reaches the slot below the picture.
        AttachChildPassThrough(picture, slot->GetWindow());
    }
}

// ---- windows made when shown

bool ItemSlotManager::MayWaitForWindows(const ItemSlot* slot) {
    // Says whether an icon may put off making its windows. A visible slot needs them now, and only
    // the grids and the equipment may wait.
    if (!slot || slot->IsShown()) return false;
    switch (slot->GetKindField()) {
    case FST_NONE:
    case FST_EQUIP:
    case FST_BAG:
    case FST_STOR_:
    case FST_UNI_STOR:
        // Waiting is allowed only if the watch is in place; otherwise nothing would make the
        // windows later.
        return WatchShownWindows();
    default:
        return false;
    }
}

// Makes up what was put off: first the windows of grid slots whose pane is now visible, then those
// of waiting icons. The order matters, because an icon's slot counts as shown only once it has a
// window.
void ItemSlotManager::MakeShownWindows() {
    // Making windows may show pooled ones: that show is part of this pass.
    static bool running = false;
    // A show event raised from within this pass comes back here and is ignored, so the lists are
    // not walked twice at once.
    if (running) return;
    running = true;
    for (int32_t kind : {FST_BAG, FST_NONE, FST_STOR_, FST_UNI_STOR}) {
        CEGUI::Window* checked = nullptr;
        bool shown = false;
        for (ItemSlot* slot : gItemSlotManager.m_vecSlots[kind]) {
            if (!slot || !slot->IsWindowLater()) continue;
            // The cast holds because slots of these kinds are made by BuildGrid alone.
            CEGUI::Window* parent = static_cast<GridItemSlot*>(slot)->GetParent();
            // Neighbouring slots share a pane, so its visibility is worked out again only when the
            // parent changes.
            if (parent != checked || !checked) {
                checked = parent;
                shown = !parent || (IsWindowAlive(parent) && parent->isEffectiveVisible());
            }
            // Called for its effect: asking for the window makes it, and the result is not needed.
            if (shown) slot->GetWindow();
        }
    }
    const std::vector<ItemIcon*>& waiting = ItemIcon::WaitingIcons();
    // An icon that gets its windows leaves the list, so the index stays and meets the next one
    // there. It moves on only past an icon that must keep waiting.
    for (size_t i = 0; i < waiting.size();) {
        ItemIcon* icon = waiting[i];
        ItemSlot* slot = icon->GetSlot();
        if (slot && slot->IsShown())
            icon->MakeWindows(); // leaves the list
        else
            ++i;
    }
    running = false;
}

// ---- grids

int32_t ItemSlotManager::ClampCapacity(int32_t kind, int32_t n) const {
    // Kind 37 has 301 positions: a capacity of 400 becomes 301 with a warning, and -5 becomes 0.
    const int32_t size = KindSize(kind);
    if (n > size) {
        DebugPrint("warning: capacity %d of container kind %d above its %d positions\n", n, kind, size);
        return size;
    }
    return n < 0 ? 0 : n;
}

// Adds the slots from up to but not including n: from 30 with n 35 makes 30 to 34. Slots already
// at those places are replaced by RegisterSlot.
void ItemSlotManager::BuildGrid(CEGUI::Window* parent, int32_t from, int32_t n, int32_t kind) {
    if (!IsGridKind(kind)) return;
    n = ClampCapacity(kind, n);
    // Windows are put off only for a pane that exists, is hidden and can be watched; in other
    // cases they are made at once.
    const bool later = parent && !parent->isEffectiveVisible() && WatchShownWindows();
    for (int32_t i = from; i < n; ++i)
        RegisterSlot(new GridItemSlot(kind, i, parent, later));
}

// Growing adds just the new slots, so the icons in the old ones stay. A smaller number changes the
// capacity alone and deletes no slot.
void ItemSlotManager::SetBagCapacity(int32_t n) {
    n = ClampCapacity(FST_BAG, n);
    if (m_nBagCapacity < n) BuildGrid(slotservices::BagPaneWindow(0), m_nBagCapacity, n, FST_BAG);
    m_nBagCapacity = n;
}

// Follows the rule of SetBagCapacity for the warehouse pane.
void ItemSlotManager::SetStorageCapacity(int32_t n) {
    n = ClampCapacity(FST_STOR_, n);
    if (m_nStorageCapacity < n) BuildGrid(ui::FindWindow("Stor/Pane0"), m_nStorageCapacity, n, FST_STOR_);
    m_nStorageCapacity = n;
}

void ItemSlotManager::SetGuildStorageCapacity(int32_t n) {
    n = ClampCapacity(FST_UNI_STOR, n);
    CEGUI::Window* parent = ui::FindWindow("GHSto/List/SCROLL");
    // Zero stands for no list yet: the whole grid is cleared and built from index 0. With a
    // capacity already set, only the additional slots are made.
    if (m_nGuildCapacity != 0) {
        if (m_nGuildCapacity < n) BuildGrid(parent, m_nGuildCapacity, n, FST_UNI_STOR);
    } else {
        ClearKind(FST_UNI_STOR);
        BuildGrid(parent, 0, n, FST_UNI_STOR);
    }
    m_nGuildCapacity = n;
}

// Builds the grids from nothing, unlike the single setters. Clearing them detaches their icons but
// destroys no item, so items must be given their places again afterwards.
void ItemSlotManager::SetContainerCapacities(int32_t bag, int32_t extraPane, int32_t warehouse) {
    // A grid built again lets go of the slots and windows it had.
    slotservices::ShowBagPane(2);
    ClearKind(FST_BAG);
    BuildGrid(slotservices::BagPaneWindow(0), 0, bag, FST_BAG);
    m_nBagCapacity = ClampCapacity(FST_BAG, bag);
    // Without an extra pane its grid and capacity stay as they are.
    if (extraPane > 0) {
        slotservices::ShowBagPane(0);
        ClearKind(FST_NONE);
        BuildGrid(slotservices::BagPaneWindow(1), 0, extraPane, FST_NONE);
        m_nExtraCapacity = ClampCapacity(FST_NONE, extraPane);
    }
    ClearKind(FST_STOR_);
    BuildGrid(ui::FindWindow("Stor/Pane0"), 0, warehouse, FST_STOR_);
    m_nStorageCapacity = ClampCapacity(FST_STOR_, warehouse);
}

// ---- clearing

void ItemSlotManager::ClearPlayerContainers() {
    // Deletes the slots of the grids and skill lists; the slots over fixed layout windows remain
    // for the next player.
    for (int32_t kind : {2, 0, 4, 37, 12, 13, 14, 15, 16})
        gItemSlotManager.ClearKind(kind);
    // The next guild storage list builds its grid from nothing, as the bag and the warehouse do.
    gItemSlotManager.m_nGuildCapacity = 0;
}

// Detaches the icon, then frees the slot. DetachIcon is virtual, so a shortcut slot clears its
// configuration on the way; a group icon that refuses to leave is unlinked by the slot's
// destructor. The place in the table is not touched: callers must overwrite it or set it to null.
int32_t ItemSlotManager::DeleteSlot(ItemSlot* slot) {
    if (!slot) return 0;
    slot->DetachIcon();
    try {
        delete slot;
    } catch (const std::exception& e) {
        DebugPrint("DeleteSlot: %s\n", e.what());
    }
    return 0;
}

// Goes over the whole kind and skips empty places, since a kind may have gaps or start at index 1.
void ItemSlotManager::ClearKind(int32_t kind) {
    if (kind < 0 || kind >= FST_KIND_COUNT) return;
    for (ItemSlot*& slot : m_vecSlots[kind]) {
        if (!slot) continue;
        DeleteSlot(slot);
        slot = nullptr;
    }
}

// Frees the items but keeps the slots, ready for the next list.
void ItemSlotManager::DestroyGuildStorageItems() {
    for (ItemSlot* slot : m_vecSlots[FST_UNI_STOR]) {
        if (!slot) break;
        if (Item* item = slot->GetItem()) ItemManager::DestroyItem(item);
    }
}

// ---- registration

CEGUI::Window* ItemSlotManager::FindSlotWindow(const CEGUI::String& name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return nullptr;
    // The children would otherwise catch the mouse, and a drop would miss the slot window that has
    // the handler.
    for (size_t i = 0; i < window->getChildCount(); ++i)
        window->getChildAtIdx(i)->setMousePassThroughEnabled(true);
    // Subscribed only if absent, because registration can run again over the same window and one
    // drop must make one move request.
    ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventDragDropItemDropped,
                               CEGUI::Event::Subscriber(&OnItemDroppedOnSlot));
    return window;
}

// The result tells whether the window was found. Quiet leaves out the warning, for callers that
// count the missing ones themselves or can do without the slot.
bool ItemSlotManager::RegisterNamedSlot(const char* name, int32_t kind, int32_t index, bool quiet) {
    CEGUI::Window* window = FindSlotWindow(name);
    if (!window) {
        // A panel the interface files do not hold yet leaves its slots out; the rest of the interface still works.
        if (!quiet) DebugPrint("warning: no slot window %s (pSlot); its slot is not registered\n", name);
        return false;
    }
    RegisterSlot(CreateSlot(kind, index, window));
    return true;
}

void ItemSlotManager::RegisterSlotRange(const char* name, int32_t digitOffset, int32_t first, int32_t count,
                                        int32_t kind) {
    // The digits of the name are cut off and the plain index is added: "SKL/BAR/000" with offset 8
    // and first 1 gives "SKL/BAR/1" to "SKL/BAR/24" for 24 slots. The index is not padded with
    // zeros and is also the slot's index in its kind.
    const std::string stem = std::string(name).substr(0, digitOffset);
    int32_t missing = 0;
    for (int32_t index = first; index < first + count; ++index)
        missing += !RegisterNamedSlot((stem + std::to_string(index)).c_str(), kind, index, true);
    if (missing)
        DebugPrint("warning: %d of %d slot windows %s%d.. missing (pSlot); their slots are not registered\n",
                   int(missing), int(count), stem.c_str(), int(first));
}

// Ties the slots to the windows of the loaded layouts, so those must exist first. First index plus
// count must stay within the size of the kind, or RegisterSlot refuses the rest: kind 6 has 25
// positions and uses 1 to 24.
void ItemSlotManager::RegisterAllSlots() {
    RegisterSlotRange("SLT/ReW/000", 8, 0, 20, 1);
    RegisterSlotRange("SLT/VP/000", 7, 0, 20, 34);
    RegisterSlotRange("SKL/BAR/000", 8, 1, 24, 6);
    // The pet action pane's set skills; its mode buttons (7, 0..2) over "PSk/BAR1".."3" are made with the pet list.
    RegisterSlotRange("PSk/BAR000", 7, 4, 4, 7);
    RegisterSlotRange("robot/itm000", 9, 1, 9, 31);
    RegisterSlotRange("NSLT/JoY/U000", 10, 0, 10, 5);
    RegisterSlotRange("SLT/JoY/L000", 9, 0, 10, 3);
    RegisterNamedSlot("personal_shop/slot", 17, 0, true);

    struct Fixed {
        const char* name;
        int32_t kind;
        int32_t index;
    };
    const Fixed crafting[] = {
        {"EquipFJ/Equip", 19, 0},
        {"EquipMake/Get/Item/Slot", 38, 0},
        {"EquipMake/Consume/Item1/Slot", 38, 1},
        {"EquipMake/Consume/Item2/Slot", 38, 2},
        {"EquipHC/SLT/1", 33, 0},
        {"EquipHC/SLT/2", 33, 1},
        {"EquipHC/SLT/3", 33, 2},
        {"SLT/EQH/1", 20, 0},
        {"SLT/EQH/2", 20, 1},
        {"SLT/EQH/3", 20, 2},
        {"QHRH/desitemslot", 36, 0},
        {"QHRH/srcitemslot", 36, 1},
        {"QHRH/balshislot", 36, 2},
        {"SLT/PFH/1", 21, 0},
        {"SLT/PFH/2", 21, 1},
        {"SLT/PHC/1", 22, 0},
        {"SLT/PHC/2", 22, 1},
    };
    // Not quiet: each missing crafting window is named in the log by itself.
    for (const Fixed& slot : crafting)
        RegisterNamedSlot(slot.name, slot.kind, slot.index);

    RegisterPersonalSaleSlots();

    RegisterPetSlots();

    RegisterSlotRange("Market/Left/part/000", 17, 0, 10, 25);
    // Grid cells 1..12; index 0 is the count dialog's icon.
    RegisterSlotRange("Market/pic/Item000", 15, 1, 12, 26);
    RegisterNamedSlot("SingleConfirm/pic", 26, 0, true);
    RegisterSlotRange("Market/paiming/pic/000", 19, 0, 10, 27);
    RegisterSlotRange("Market/buy/pic/Item000", 19, 1, 10, 28);

    // These windows are not in a layout. They are made here, get their slot, and are then handed
    // over to be placed.
    for (int32_t i = 0; i < 4; ++i) {
        CEGUI::Window* window = CreateSlotWindow(nullptr);
        RegisterSlot(CreateSlot(FST_COPY_GAIN, i, window));
        slotservices::AddCopyGainIcon(window, i);
    }
}

void ItemSlotManager::RegisterPersonalSaleSlots() {
    // Once: the browsing panel asks for them when it is created, the full registration again.
    if (GetSlot(23, 0)) return;
    CEGUI::Window* list = ui::FindWindow("Personal_sale/LIST");
    if (!list) return;
    // Two columns, 145 by 39 pixels a cell: row 5 of the list is at x 145 and y 78.
    for (int32_t i = 0; i < 17; ++i) {
        SlotWindowDesc desc;
        // The frame's lower line is the row's stall price (the panel writes it), not the item's own price.
        desc.kind = 0;
        desc.x = (i % 2) * 145.0f;
        desc.y = (i / 2) * 39.0f;
        desc.parent = list;
        desc.onDrop = &OnItemDroppedOnShopGoods;
        RegisterSlot(CreateSlot(23, i, CreateItemSlotWindow(desc)));
    }
}

// Each of the five rows gets one pet and one mount slot. A row window that is missing leaves out
// its own slot only.
void ItemSlotManager::RegisterPetSlots() {
    for (int32_t row = 0; row < 5; ++row) {
        for (bool pet : {true, false}) {
            CEGUI::Window* rowWindow = slotservices::PetRowWindow(row, pet);
            if (!rowWindow) continue;
            SlotWindowDesc desc;
            desc.kind = 3;
            desc.x = 10;
            desc.y = 7;
            desc.parent = rowWindow;
            desc.onDrop = &OnItemDroppedOnShopGoods;
            RegisterSlot(CreateSlot(pet ? FST_PET : FST_MOUNT, row, CreateItemSlotWindow(desc)));
        }
    }
    // The pet's skill windows start without a parent, and the hook places them after registration.
    for (int32_t i = 0; i < 20; ++i) {
        CEGUI::Window* window = CreateSlotWindow(nullptr);
        RegisterSlot(CreateSlot(FST_PET_SKILL, i, window));
        slotservices::AddPetSkillSlotWindow(window, i);
    }
}

// The window names change after the first: index 0 is "Market/lpb/picc0", while 1 to 19 are
// "Market/lpb/picc01" to "Market/lpb/picc019". Two ranges with different offsets cover that.
void ItemSlotManager::RegisterMarketLpbSlots() {
    RegisterSlotRange("Market/lpb/picc0000", 15, 0, 1, 29);
    RegisterSlotRange("Market/lpb/picc0000", 16, 1, 19, 29);
}

// Apart from RegisterAllSlots, which does not call it; the 22 windows fill kind 32 completely.
void ItemSlotManager::RegisterMailSlots() {
    RegisterSlotRange("mail/num/item/000", 14, 0, 22, 32);
}

// ---- skill list

ItemSlot* ItemSlotManager::CreateSkillSlot(Item* item) {
    // Appends a slot to the skill list of the item's class. The class counter must already include
    // this item, as its value less one is the index: class 2 with a count of 3 gives kind 14,
    // index 2, at x 0 and y 39.
    if (!item) return nullptr;
    const int32_t skillClass = SkillCounterClass(item->GetId());
    const int32_t index = GetItemCounters().skillClass[skillClass] - 1;
    slotservices::SetSkillTabForKind(12);
    const int32_t kind = 12 + skillClass;
    const int32_t tab = skillClass == 0 ? 0 : slotservices::SetSkillTabForKind(kind);
    // A class without a tab in the skill book has no place to show the skill; the item then stays
    // without a slot.
    if (tab < 0) {
        DebugPrint("skill %d of kind %d has no skill book tab: no slot\n", int(item->GetId()), int(kind));
        return nullptr;
    }
    // Tested before the frame is made, so a refusal leaves no window behind.
    if (index < 0 || index >= KindSize(kind)) {
        DebugPrint("warning: skill slot index %d outside container kind %d refused\n", index, kind);
        return nullptr;
    }
    SlotWindowDesc desc;
    desc.x = (index % 2) * 145.0f;
    desc.y = (index / 2) * 39.0f;
    desc.parent = slotservices::SkillSlotsWindow(tab);
    desc.picture = item->GetImageFileName();
    desc.onDrop = &OnItemDroppedOnShopGoods;
    CEGUI::Window* window = CreateItemSlotWindow(desc);
    DebugPrint("fst:%d,idx:%d x:%f, y:%f\n", kind, index, desc.x, desc.y);
    ItemSlot* slot = CreateSlot(kind, index, window);
    // RegisterSlot has already deleted a slot it refuses, so null is returned and not the dead
    // pointer.
    return RegisterSlot(slot) ? slot : nullptr;
}

// The slot comes first: if the skill gets none, no icon is made and null is returned.
ItemIconBase* ItemSlotManager::AddSkillSlotWithIcon(Item* item, const ItemIconStyle& style) {
    ItemSlot* slot = CreateSkillSlot(item);
    if (!slot) return nullptr;
    ItemIconBase* icon = CreateItemIcon(item, style);
    slot->SetIcon(icon);
    return icon;
}
