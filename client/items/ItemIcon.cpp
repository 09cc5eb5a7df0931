/*
 * Builds and frees the windows that show an item: a picture with count, quality edge, cooldown and
 * disabled mask, set inside an outer window that is a drag container or a frame. The factory picks
 * the icon class from the style, creates it and refreshes it at once. A plain icon can also be
 * created waiting, with its windows built at the first call that asks for one. A group icon stands
 * for several items of one kind and adds up their counts. Freeing goes the other way: the slot
 * lets go, the windows are destroyed, then the object is deleted.
 */
#include "items/ItemIcon.h"

#include "items/CoolDown.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIConstants.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <chrono>
#include <memory>

ItemIconFactory gItemIconFactory;

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

CEGUI::WindowManager& Wm() {
    return CEGUI::WindowManager::getSingleton();
}

// A plain overlay image over the whole picture: no frame, no background, the mouse passes through.
CEGUI::Window* CreateOverlay(const char* letters, uint32_t id, CEGUI::Window* parent) {
    CEGUI::Window* window = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName(letters));
    window->setID(id);
    window->setMousePassThroughEnabled(true);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    window->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
    if (parent) parent->addChild(window);
    return window;
}

// The mask image is a grid of 5 by 5 cells. Cell (0, 0) covers a disabled icon and (4, 4) is what
// a new cooldown overlay starts with. Without the GUI the name is empty.
CEGUI::String MaskCell(uint32_t column, uint32_t row) {
    CEGUI::String image;
    if (!gpGUI) return image;
    gpGUI->LoadImageset(ui::kCoolDownMask, 5, 5);
    return gpGUI->MakeImageString(image, ui::kCoolDownMask, column, row);
}

// Qualities 2 to 5 have an edge image. Null for the rest means that the caller leaves the image
// property unset.
const char* EdgeImage(int32_t quality) {
    switch (quality) {
    case 2:
        return "set:MainUI2 image:IconEdgeGreen";
    case 3:
        return "set:MainUI2 image:IconEdgeBlue";
    case 4:
        return "set:MainUI2 image:IconEdgePurpl";
    case 5:
        return "set:MainUI2 image:IconEdgeYellow";
    default:
        return nullptr;
    }
}

// Never destroyed: icons are freed at exit by the item list's own static, after a static of this file could be gone.
std::vector<ItemIcon*>& Waiting() {
    static auto* icons = new std::vector<ItemIcon*>;
    return *icons;
}

// Harmless for an icon that is not in the list, so the destructor and the teardown may both call
// it.
void StopWaiting(ItemIcon* icon) {
    auto& icons = Waiting();
    if (auto it = std::find(icons.begin(), icons.end(), icon); it != icons.end()) icons.erase(it);
}

void SubscribeHover(CEGUI::Window* window) {
    ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseMove, CEGUI::Event::Subscriber(&OnCarriedIconMove));
    ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseEntersArea, CEGUI::Event::Subscriber(&OnItemIconHover));
    ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseButtonDown, CEGUI::Event::Subscriber(&OnHideTooltips));
    ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseLeavesArea, CEGUI::Event::Subscriber(&OnHideTooltips));
}

} // namespace

// ---- ItemIconBase

CEGUI::Window* ItemIconBase::GetPicture() const {
    // The first request for the picture builds the windows of a waiting icon, hence the
    // const_cast. Code that must not trigger this has to test m_bWaiting beforehand.
    if (m_bWaiting) const_cast<ItemIconBase*>(this)->MakeWindows();
    return m_pPicture;
}

// Goes through GetPicture, so even a simple search for a child builds a waiting icon's windows.
// Null covers both a dead picture and a missing child.
CEGUI::Window* ItemIconBase::GetPictureChild(uint32_t id) const {
    CEGUI::Window* picture = GetPicture();
    return IsWindowAlive(picture) ? FindChildById(picture, id) : nullptr;
}

void FillIconText(Item* item, int32_t kind, CEGUI::Window* line, const CEGUI::String* callerText) {
    if (!item || !line) return;
    CEGUI::String text;
    switch (kind) {
    case 1:
        item->GetName(text);
        break;
    case 2:
        text = CEGUI::PropertyHelper<uint32_t>::toString(uint32_t(item->GetPrice()));
        break;
    case 3:
        // A skill shows its level together with the highest one, such as "3/10"; other items show
        // the level alone.
        text = CEGUI::PropertyHelper<int32_t>::toString(item->GetLevel());
        if (auto* skill = dynamic_cast<ItemSkill*>(item))
            text += "/" + CEGUI::PropertyHelper<int32_t>::toString(skill->GetMaxLevel());
        break;
    case 4:
        text = CEGUI::PropertyHelper<uint32_t>::toString(uint32_t(item->GetCount()));
        break;
    case 5:
        // The caller's text is stored as the line's user data and the visible text is left alone,
        // which is why this case returns instead of breaking.
        if (callerText) SetUserDataString(line, *callerText);
        return;
    default:
        return;
    }
    // Setting equal text is skipped, since each setText makes CEGUI fire a change event and redraw
    // the window.
    if (line->getText() != text) line->setText(text);
}

void SetIconFrameFromItem(CEGUI::Window* slotWindow, Item* item, int32_t kind, const CEGUI::String* callerText,
                          uint32_t childId) {
    if (!slotWindow || !item || !kind) return;
    // The text lines are not inside the slot window but beside it, so the search starts at its
    // parent.
    FillIconText(item, kind, FindChildById(slotWindow->getParent(), childId), callerText);
}

void FillIconFrame(CEGUI::Window* slotWindow, Item* item) {
    CEGUI::Window* frame = IsWindowAlive(slotWindow) ? slotWindow->getParent() : nullptr;
    // Slots also exist without a frame; the parent's id tells whether there are text lines to
    // fill.
    if (!IsWindowAlive(frame) || frame->getID() != ui::kIdFrame) return;
    if (!item) {
        // An emptied slot leaves its frame without texts.
        for (uint32_t id : {ui::kIdFrameUpper, ui::kIdFrameLower})
            if (CEGUI::Window* line = FindChildById(frame, id); line && !line->getText().empty()) line->setText("");
        return;
    }
    SetIconFrameFromItem(slotWindow, item, 1, nullptr, ui::kIdFrameUpper);
    SetIconFrameFromItem(slotWindow, item, GetIconFrameTextKind(frame), nullptr, ui::kIdFrameLower);
}

// The item must not be null. When no picture can be made, m_pPicture stays null and the icon goes
// on without count or edge.
void ItemIconBase::CreatePicWindow(Item* item, const ItemIconStyle& style) {
    const auto start = Clock::now();
    m_pPicture = CreateImageWindow(item->GetImageFileName());
    if (m_pPicture && style.hoverEvents) SubscribeHover(m_pPicture);
    DebugPrint("CreatePicIcon use time : %d\n", MillisecondsSince(start));
    DebugPrint("CreatePicWindow use time : %d\n", MillisecondsSince(start));
    if (!m_pPicture) return;
    // Lets an event handler get from the window back to its icon. SetPictureUserData can replace
    // this value, so such a picture no longer leads to the icon.
    m_pPicture->setUserData(this);

    // Only an item that can stack gets a count window. The count functions take a missing one as
    // the sign that there is nothing to show.
    if (style.showCount && item->GetStackLimit() >= 2) {
        const auto countStart = Clock::now();
        // This window is borrowed from a pool, so DestroyPicture has to give it back and must not
        // let it die with the picture.
        if (CEGUI::Window* count = GetPooledImageWindow()) {
            count->setID(ui::kIdCount);
            count->setMousePassThroughEnabled(true);
            if (CEGUI::FontManager::getSingleton().isDefined("hei9")) count->setFont("hei9");
            ui::SetProperty(count, "TextColours", "tl:FFFFFF00 tr:FFFFFF00 bl:FFFFFF00 br:FFFFFF00");
            ui::SetProperty(count, "HorzFormatting", "RightAligned");
            ui::SetProperty(count, "VertFormatting", "BottomAligned");
            ui::SetProperty(count, "FrameEnabled", "False");
            ui::SetProperty(count, "BackgroundEnabled", "False");
            count->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
            count->setAlwaysOnTop(true);
            m_pPicture->addChild(count);
        }
        DebugPrint("AddNumberControl use time : %d\n", MillisecondsSince(countStart));
    }

    if (item->GetType() == ITEM_WEAPON_VAR || item->GetType() == 5) {
        // Looked up here: the icon must not hold on to a record its item may free.
        const ItemInfo* record = FindItemInfo(item->GetId());
        // Quality below 2 has no edge window at all.
        if (record && record->quality >= 2) {
            const auto edgeStart = Clock::now();
            CEGUI::Window* edge = CreateOverlay("EDG/", ui::kIdEdge, m_pPicture);
            if (const char* image = EdgeImage(record->quality)) ui::SetProperty(edge, "Image", image);
            DebugPrint("CreateIconEdgeWindow use time : %d\n", MillisecondsSince(edgeStart));
        }
    }
}

void ItemIconBase::DestroyPicture() {
    // The picture may already have been destroyed together with a parent window; then only the
    // stale pointer is dropped.
    if (!IsWindowAlive(m_pPicture)) {
        m_pPicture = nullptr;
        return;
    }
    // The count window leaves first, because CEGUI destroys the children along with their parent.
    // The image file is released last, when no window draws from it any more.
    PutBackChildrenToPool(GetPictureChild(ui::kIdCount));
    DestroyGuiWindow(m_pPicture);
    ReleaseItemPicture(this);
    m_pPicture = nullptr;
}

// A single item shows no number and 0 leaves the old text standing, while 2 or more is written
// out. SetCountText differs: it hides the window below 2.
void ItemIconBase::ShowCountText(int32_t n) {
    CEGUI::Window* count = GetPictureChild(ui::kIdCount);
    if (!count) return;
    if (n == 1)
        count->setText("");
    else if (n != 0)
        count->setText(CEGUI::PropertyHelper<int>::toString(n));
}

void ReleaseItemPicture(ItemIconBase* icon) {
    // The file name comes from the item, so an icon has to be released while its item still
    // exists.
    if (!icon || !icon->GetItem() || !gpGUI) return;
    const std::string file = icon->GetItem()->GetImageFileName();
    if (!file.empty()) gpGUI->UnloadImageset(file);
}

// ---- ItemIcon

void ItemIcon::BuildWindows(Item* item, const ItemIconStyle& style) {
    // The picture comes first since the later steps attach to it, but it may be null: the
    // container is still built, so the icon can sit in a slot and take clicks.
    CreatePicWindow(item, style);

    const CEGUI::String suffix = MakeAutoName("");
    m_pOuter = Wm().createWindow("DragContainer", "ITM/" + suffix);
    m_pOuter->setID(ui::kIdDragContainer);
    auto* drag = static_cast<CEGUI::DragContainer*>(m_pOuter);
    drag->setDragAlpha(0.8f);
    drag->setPixelDragThreshold(8.0f);
    drag->setDraggingEnabled(false);
    m_pOuter->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
    m_bHover = style.hoverEvents;
    if (m_bHover) SubscribeHover(m_pOuter);
    ui::SubscribeEventIfAbsent(m_pOuter, CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(&OnItemIconClick));
    m_pOuter->setUserData(this);
    // Always starts enabled. MakeWindows therefore saves the earlier state before it calls this
    // and applies it again afterwards.
    m_bEnabled = 1;
    EnableDrag(style.draggable);
    if (m_pPicture) {
        if (style.draggable) {
            // The drag container takes the mouse.
            m_pPicture->removeAllEvents();
            m_pPicture->setMousePassThroughEnabled(true);
        }
        m_pOuter->addChild(m_pPicture);
    }

    SkillCoolDown* cooldown = item->GetCooldown();
    // An item whose cooldown has no duration gets no overlay, and RefreshCooldown then finds
    // nothing to update.
    if (style.cooldownOverlay && m_pPicture && cooldown && cooldown->GetDuration() != 0.0f) {
        CEGUI::Window* overlay = CreateOverlay("COD/", ui::kIdCooldown, m_pPicture);
        overlay->setProperty("Image", MaskCell(4, 4));
    }
}

ItemIcon::~ItemIcon() {
    // The waiting list holds plain pointers, so an icon that is deleted while still waiting has to
    // leave it here.
    if (m_bWaiting) StopWaiting(this);
}

void ItemIcon::Create(Item* item, const ItemIconStyle& style) {
    m_pItem = item;
    item->AddIcon(this);
    BuildWindows(item, style);
}

void ItemIcon::CreateWaiting(Item* item, const ItemIconStyle& style) {
    m_pItem = item;
    // The item knows its icon from the start, although there are no windows yet.
    item->AddIcon(this);
    // The style is copied because the caller's object may be gone when the windows are built.
    m_style.showCount = style.showCount;
    m_style.hoverEvents = style.hoverEvents;
    m_style.cooldownOverlay = style.cooldownOverlay;
    m_style.draggable = style.draggable;
    m_bHover = style.hoverEvents;
    m_bWaiting = true;
    Waiting().push_back(this);
}

void ItemIcon::MakeWindows() {
    if (!m_bWaiting) return;
    // Cleared before anything is built. SetEnabled and Refresh below only note or skip their work
    // while the flag is set, and GetPicture would come straight back into this method.
    m_bWaiting = false;
    StopWaiting(this);
    if (!m_pItem) return;
    // The state set while waiting (disabled, dragging off) is applied to the new windows.
    const bool enabled = m_bEnabled != 0;
    BuildWindows(m_pItem, m_style);
    if (!enabled) SetEnabled(false);
    Refresh(true);
    CEGUI::Window* slotWindow = m_pSlot ? m_pSlot->GetWindow() : nullptr;
    // The icon may have been put in a slot while it had no window to attach, so that is made up
    // for here.
    if (slotWindow && m_pOuter && m_pOuter->getParent() != slotWindow) slotWindow->addChild(m_pOuter);
}

CEGUI::Window* ItemIcon::GetWindow() const {
    if (m_bWaiting) const_cast<ItemIcon*>(this)->MakeWindows();
    return m_pOuter;
}

const std::vector<ItemIcon*>& ItemIcon::WaitingIcons() {
    return Waiting();
}

int32_t ItemIcon::GetCount() const {
    return m_pItem ? m_pItem->GetCount() : 0;
}

bool ItemIcon::Use() {
    // Also refused while the stuck icon index is 1 or more, so that a click cannot use an item at
    // that moment.
    if (!m_bEnabled || UIModuleManager::GetStuckIconIndex() >= 1 || !m_pItem) return false;
    return m_pItem->Use(this);
}

void ItemIcon::SetEnabled(bool enabled) {
    // The same state twice changes nothing. This also keeps dragging as it is, since a real change
    // switches it on or off further down.
    if ((m_bEnabled != 0) == enabled) return;
    if (m_bWaiting) {
        // While waiting only the flag is kept; the mask is made together with the windows.
        m_bEnabled = enabled ? 1 : 0;
        return;
    }
    auto* drag = static_cast<CEGUI::DragContainer*>(m_pOuter);
    if (enabled) {
        if (CEGUI::Window* mask = GetPictureChild(ui::kIdDisabled)) DestroyGuiWindow(mask);
        if (drag) drag->activate();
    } else if (m_pPicture) {
        CEGUI::Window* mask = GetPictureChild(ui::kIdDisabled);
        if (!mask) mask = CreateOverlay("DSB/", ui::kIdDisabled, m_pPicture);
        mask->setProperty("Image", MaskCell(0, 0));
        mask->setMousePassThroughEnabled(true);
        if (drag) drag->deactivate();
    }
    // Dragging follows the enabled state both ways. Whoever wants an enabled icon that cannot be
    // dragged has to call EnableDrag(false) after this.
    EnableDrag(enabled);
    m_bEnabled = enabled ? 1 : 0;
}

void ItemIcon::Refresh(bool force) {
    // A waiting icon shows the item's state when its windows are made.
    if (m_bWaiting) return;
    // A hidden icon is skipped to save work, and a forced call brings it up to date. New icons are
    // refreshed by force because they are not on screen yet.
    const bool visible = m_pPicture && m_pPicture->isEffectiveVisible();
    if (force || visible) RefreshCooldown();
    if (force || visible) RefreshCount();
}

void ItemIcon::RefreshCount() {
    ShowCount(GetCount());
}

void ItemIcon::RefreshCooldown() {
    if (!m_pItem) {
        pErrorReporter->ReportAssert("GetItem()", __FILE__, __LINE__, true);
        return;
    }
    // Must stand before GetPictureChild, which would build the windows.
    if (m_bWaiting) return;
    SkillCoolDown* cooldown = m_pItem->GetCooldown();
    CEGUI::Window* overlay = GetPictureChild(ui::kIdCooldown);
    if (!cooldown || !overlay || !overlay->isVisible()) return;
    uint32_t column = 4, row = 4;
    CooldownMaskCell(*cooldown, column, row);
    overlay->setProperty("Image", MaskCell(column, row));
}

void ItemIcon::Destroy() {
    if (m_bWaiting) {
        // Dropping the flag first keeps DestroyPicture from building windows just to destroy them.
        m_bWaiting = false;
        StopWaiting(this);
    }
    // The picture is a child of the container. It goes first so that its count window reaches the
    // pool; destroying the container first would take both along.
    DestroyPicture();
    DestroyGuiWindow(m_pOuter);
    m_pOuter = nullptr;
}

void ItemIcon::EnableDrag(bool enabled) {
    // Stored in the style for a waiting icon, so BuildWindows applies the latest wish. With no
    // container yet, the method then ends.
    if (m_bWaiting) m_style.draggable = enabled;
    auto* drag = static_cast<CEGUI::DragContainer*>(m_pOuter);
    if (!drag) return;
    drag->setDraggingEnabled(enabled);
    if (enabled) {
        // Subscribing only when absent means that repeated enabling does not run a handler twice
        // for one drop.
        ui::SubscribeEventIfAbsent(drag, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&OnItemDroppedOnIcon));
        ui::SubscribeEventIfAbsent(drag, CEGUI::DragContainer::EventDragStarted,
                                   CEGUI::Event::Subscriber(&OnItemDragStarted));
        ui::SubscribeEventIfAbsent(drag, CEGUI::DragContainer::EventDragEnded,
                                   CEGUI::Event::Subscriber(&OnItemDragEnded));
    } else {
        drag->removeEvent(CEGUI::Window::EventDragDropItemDropped);
        drag->removeEvent(CEGUI::DragContainer::EventDragStarted);
        drag->removeEvent(CEGUI::DragContainer::EventDragEnded);
    }
}

int32_t ItemIcon::SetCountText(int32_t n) {
    CEGUI::Window* count = GetPictureChild(ui::kIdCount);
    // Returns 1 when there is no count window, whatever n was; otherwise n itself comes back.
    if (!count) return 1;
    if (n < 2) {
        count->hide();
        count->setText(" ");
    } else {
        count->show();
        count->setText(CEGUI::PropertyHelper<int>::toString(n));
    }
    return n;
}

void ItemIcon::ShowCount(int32_t n) {
    if (m_bWaiting || !GetPictureChild(ui::kIdCount)) return;
    ShowCountText(n);
    // A group icon with nothing left to count takes itself out of its slot. Other icons at 0 stay
    // where they are.
    if (n == 0 && GetKind() == ICON_GROUP && m_pSlot) m_pSlot->DetachIcon();
}

void ItemIcon::SetPictureUserData(void* value) {
    if (CEGUI::Window* picture = GetPicture()) picture->setUserData(value);
}

void* ItemIcon::GetPictureUserData() const {
    CEGUI::Window* picture = GetPicture();
    return picture ? picture->getUserData() : nullptr;
}

// ---- ItemGroupIcon

namespace {
std::vector<ItemGroupIcon*>& LiveGroups() {
    static auto* icons = new std::vector<ItemGroupIcon*>;
    return *icons;
}
} // namespace

ItemGroupIcon::ItemGroupIcon() {
    LiveGroups().push_back(this);
}

ItemGroupIcon::~ItemGroupIcon() {
    auto& icons = LiveGroups();
    if (auto it = std::find(icons.begin(), icons.end(), this); it != icons.end()) icons.erase(it);
}

const std::vector<ItemGroupIcon*>& ItemGroupIcon::LiveIcons() {
    return LiveGroups();
}

void ItemGroupIcon::CreateGroup(Item* item, const ItemIconStyle& style) {
    m_pItem = item;
    item->AddIcon(this);
    BuildWindows(item, style);
    // The given item is the first entry. The first entry also speaks for the group in cooldowns,
    // and the loop below skips the item so that it is not counted twice.
    m_vecItems.push_back(item);
    std::vector<Item*> same;
    ItemManager::FindItems(item->GetId(), item->GetType(), same);
    for (Item* other : same) {
        if (other == item) continue;
        other->AddIcon(this);
        m_vecItems.push_back(other);
    }
}

int32_t ItemGroupIcon::GetCount() const {
    int32_t total = 0;
    for (Item* item : m_vecItems) {
        // Where an item lies is judged by its first icon's slot. An item without one, or in one of
        // the kinds listed below, is not available and adds nothing: 10 and 5 in other kinds plus
        // 20 in kind 37 make 15.
        ItemIconBase* first = item->GetIcon(0);
        ItemSlot* slot = first ? first->GetSlot() : nullptr;
        if (!slot) continue;
        switch (slot->GetKind()) {
        case 4:
        case 37:
        case 32:
        case 6:
        case 23:
        case 5:
            continue;
        default:
            total += item->GetCount();
        }
    }
    return total;
}

bool ItemGroupIcon::Use() {
    if (UIModuleManager::GetStuckIconIndex() >= 1 || m_vecItems.empty()) return false;
    for (Item* item : m_vecItems) {
        ItemIconBase* first = item->GetIcon(0);
        ItemSlot* slot = first ? first->GetSlot() : nullptr;
        // The first item that is enabled and not in a slot of kind 4 is used, through its own icon
        // and not through this one. Its result is final; later items are not tried.
        if (first && first->IsEnabled() && slot && slot->GetKind() != 4) return item->Use(first);
    }
    return false;
}

void ItemGroupIcon::RefreshCount() {
    ShowCount(GetCount());
}

void ItemGroupIcon::RefreshCooldown() {
    // The first item may have changed since the last refresh, and the base class reads the
    // cooldown from m_pItem.
    if (!m_vecItems.empty()) m_pItem = m_vecItems.front();
    ItemIcon::RefreshCooldown();
}

void ItemGroupIcon::Destroy() {
    // This icon is listed with every item of the group, so each one has to drop it before the
    // windows and the object go.
    for (Item* item : m_vecItems)
        item->RemoveIcon(this);
    m_vecItems.clear();
    ItemIcon::Destroy();
}

void ItemGroupIcon::AddItem(Item* item) {
    if (std::find(m_vecItems.begin(), m_vecItems.end(), item) == m_vecItems.end()) {
        item->AddIcon(this);
        m_vecItems.push_back(item);
    }
    // Refreshed even if the item was already in the group, as its count may have changed.
    Refresh(true);
}

void ItemGroupIcon::RemoveItem(Item* item) {
    auto it = std::find(m_vecItems.begin(), m_vecItems.end(), item);
    if (it == m_vecItems.end()) return;
    // Taken off the list before the item drops the icon. If others remain, the first of them
    // becomes the shown item and the count is added up again.
    m_vecItems.erase(it);
    item->RemoveIcon(this);
    if (!m_vecItems.empty()) {
        m_pItem = m_vecItems.front();
        Refresh(true);
    }
}

bool ItemGroupIcon::DropEmptyItem() {
    // Walks over a copy, because RemoveItem changes the member list. At most one item is removed
    // per call: true means one was removed and others remain, false means that none was empty or
    // that the group is now empty.
    const std::vector<Item*> items = m_vecItems;
    for (Item* item : items) {
        try {
            if (item->GetCount() != 0) continue;
            RemoveItem(item);
            return !m_vecItems.empty();
        } catch (const std::exception& e) {
            DebugPrint("DropEmptyItem: %s\n", e.what());
        }
    }
    return false;
}

// ---- ItemFramedIcon

int32_t ItemFramedIcon::GetCount() const {
    return m_pItem ? m_pItem->GetCount() : 0;
}

bool ItemFramedIcon::Use() {
    // A framed icon is for display only, so a call that arrives here is reported and nothing is
    // used.
    pErrorReporter->ReportAssert("false", __FILE__, __LINE__, true);
    return false;
}

void ItemFramedIcon::Refresh(bool force) {
    if (force || (m_pPicture && m_pPicture->isEffectiveVisible())) RefreshCount();
}

void ItemFramedIcon::RefreshCount() {
    ShowCountText(GetCount());
}

void ItemFramedIcon::Create(Item* item, const ItemIconStyle& style) {
    m_pItem = item;
    item->AddIcon(this);
    CreatePicWindow(item, style);
    // The frame is built from default slot settings and belongs to this icon alone; the picture is
    // then attached inside it.
    SlotWindowDesc desc;
    m_pOuter = CreateIconFrame(desc);
    if (style.hoverEvents) {
        ui::SubscribeEventIfAbsent(m_pOuter, CEGUI::Window::EventMouseMove,
                                   CEGUI::Event::Subscriber(&OnFramedIconHover));
        ui::SubscribeEventIfAbsent(m_pOuter, CEGUI::Window::EventMouseLeavesArea,
                                   CEGUI::Event::Subscriber(&OnHideTooltips));
    }
    AttachAtOffset(m_pPicture, m_pOuter);
}

void ItemFramedIcon::Destroy() {
    // Picture before frame, since the picture is the frame's child and its count window has to be
    // returned to the pool first.
    DestroyPicture();
    // The frame was made for this icon: it goes with it.
    DestroyIconFrame(m_pOuter);
    m_pOuter = nullptr;
}

// ---- factory

ItemIconBase* ItemIconFactory::Create(Item* item, const ItemIconStyle& style) {
    if (!item) return nullptr;
    ItemIconBase* icon = nullptr;
    switch (style.GetIconKind()) {
    case 1:
        icon = new ItemIcon();
        break;
    case 2:
        icon = new ItemFramedIcon();
        break;
    case 3:
        icon = new ItemGroupIcon();
        break;
    default:
        return nullptr;
    }
    icon->Create(item, style);
    // Virtual, so each class fills in its own count and cooldown before the caller sees the icon.
    icon->Refresh(true);
    return icon;
}

ItemIconBase* ItemIconFactory::CreateWaiting(Item* item, const ItemIconStyle& style) {
    // Only plain icons can wait; the framed and group kinds are built at once. A null item gives
    // null through Create.
    if (!item || style.GetIconKind() != ICON_PLAIN) return Create(item, style);
    auto* icon = new ItemIcon();
    icon->CreateWaiting(item, style);
    return icon;
}

void ItemIconFactory::Release(ItemIconBase* icon) {
    if (!icon) return;
    // No slot keeps an icon that is freed, nor the dimmed picture of its item.
    if (ItemSlot* slot = icon->GetSlot()) {
        slot->RemoveDimmedPicture();
        slot->ForgetIcon(icon);
    }
    // Destroy has to come before the delete: the destructors shown here clear only list entries,
    // not windows. A plain icon is not taken off its item's list by this, so whoever calls Release
    // must see to that.
    icon->Destroy();
    delete icon;
}

void ItemIconFactory::DestroyThroughItem(ItemIconBase* icon) {
    if (icon && icon->GetItem()) icon->GetItem()->DestroyIcon(icon);
}

ItemIconBase* CreateItemIcon(Item* item, const ItemIconStyle& style) {
    return gItemIconFactory.Create(item, style);
}
