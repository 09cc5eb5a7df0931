/*
 * Drives the bag panel, numbers the slots of the item containers, and searches and sorts what the
 * bag holds. The searches share one walk in index order, which helpers turn into a first match, a
 * sum or a collection. Sorting runs in passes: items become keys, keys become pairs of slot
 * numbers, and one message carries them. Its id then stays locked until the reply, so SendSort
 * must be called again until no move is left. Money comes in through the handler that OnCreate
 * installs and is stored in the character info before the panel shows it.
 */
#include "panels/UIBag.h"

#include "items/CoolDown.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/Workshop.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "engine/sound/SoundManager.h"
#include "panels/PanelServices.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "panels/UIStorage.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

UIBag gUIBag;

// The container kind last given to ShowPane, not a page number; -1 before the first call and after
// a reset.
int32_t UIBag::s_nShownPane = -1;

// The four ranges follow each other without overlap: 0 to 9, 10 to 29, 30 to 129 and 130 to 229. A
// number therefore names one position and fits the single byte the sort message has for it. Kind 2
// index 5 is 35; kind 1 index 20 is past its range and gives -1.
int32_t ContainerSlotId(int32_t kind, int32_t index) {
    if (index < 0) return -1;
    if (kind == 3 && index < 10) return index;
    if (kind == 1 && index < 20) return 10 + index;
    if (kind == 2 && index < 100) return 30 + index;
    if (kind == 4 && index < 100) return 130 + index;
    return -1;
}

namespace {

constexpr int32_t kBagPageCaption = 3000011;
constexpr int32_t kMoneyGainText = 3000419;
constexpr int32_t kMoneyLossText = 3000420;
constexpr int32_t kWindowType = 6;

// Instance records whose bits 2 to 7 of the first byte are set carry an enhancement.
bool IsPlain(Item* item) {
    // An item without an instance record counts as plain. With one, state 0x03 is still plain
    // because only the two low bits are set, while 0x04 is not.
    const ItemVariable* var = item->GetAddonProperty();
    return !var || (var->state & 0xFC) == 0;
}

bool FirstIconUsable(Item* item) {
    // An item without a first icon counts as not usable here, while RefreshSortButton lets such an
    // item pass.
    ItemIconBase* icon = item->GetIcon(0);
    return icon && icon->IsEnabled();
}

// Only items of the item table have properties; an id the table lacks came from the server and has none.
bool HasProp(Item* item, int32_t property) {
    return item->GetItemInfo() && item->HasProperty(property);
}

bool HasPropertyValue(Item* item, int32_t property, int32_t value) {
    // The value may come from the item table or from this one item's addons; either is enough.
    return (HasProp(item, property) && item->GetPropertyValue(property) == value) ||
           (item->HasAddon(property) && item->GetAddonValue(property) == value);
}

// Each bag item in index order with its index; stops when visit answers true.
template <typename Visit> void ForEachBagItem(Visit visit) {
    // Empty slots are skipped, so a visitor gets no null item, but the indexes it sees may have
    // gaps.
    const int32_t capacity = gItemSlotManager.GetBagCapacity();
    for (int32_t index = 0; index < capacity; ++index)
        if (Item* item = gItemSlotManager.GetItem(FST_BAG, index); item && visit(index, item)) return;
}

// The caller chooses the answer for no match, -1 in some searches and 0 in others. Bag slot
// numbers start at 30, so neither can be taken for one.
template <typename Test> int32_t FirstSlot(int32_t none, Test test) {
    int32_t found = none;
    ForEachBagItem([&](int32_t index, Item* item) {
        if (!test(item)) return false;
        found = ContainerSlotId(FST_BAG, index);
        return true;
    });
    return found;
}

template <typename Test> int32_t SumCounts(Test test) {
    int32_t sum = 0;
    ForEachBagItem([&](int32_t, Item* item) {
        // Adds up the counts of the stacks, not the slots: stacks of 20 and 5 give 25.
        if (test(item)) sum += item->GetCount();
        return false;
    });
    return sum;
}

void SetTextIfChanged(CEGUI::Window* window, const CEGUI::String& text) {
    // CEGUI fires a text event and redraws on setText, so an unchanged text is left alone.
    if (window && window->getText() != text) window->setText(text);
}

DWORD Now() {
    return CGameControl::TickNow();
}

// The record of one slot while a pass is planned: the number it stood at, the number its key gives
// it, and the number it has after its move. An empty slot has a current number, but its target and
// settled stay -1, so it can receive an item without starting a move.
struct SortEntry {
    int32_t current = -1;
    int32_t target = -1;
    int32_t settled = -1;
    uint8_t moved = 0;
};

} // namespace

// ---- the sort shared with the storage

bool ContainerSort::BuildMoves(int32_t kind, int32_t capacity, uint8_t* buffer, int32_t& length, const char* source) {
    length = 0;
    if (capacity <= 0 || !buffer) return false;
    std::vector<SortItem> items;
    for (int32_t i = 0; i < capacity; ++i) {
        Item* item = gItemSlotManager.GetItem(kind, i);
        if (!item) continue;
        const ItemInfo* info = item->GetItemInfo();
        if (!info) {
            // An id the item table lacks came from the server: that item stays where it is.
            DebugPrint("warning: %s sort: item %d in slot %d has no item record (pInfo); not moved\n", source,
                       int(item->GetId()), int(i));
            continue;
        }
        // The position the item itself carries is the source of its move; the loop index serves
        // only when it has none.
        const ItemSlotPos* pos = item->GetPosInBag();
        const int32_t slot = pos ? ContainerSlotId(pos->kind, pos->index) : ContainerSlotId(kind, i);
        items.push_back({i, slot, int32_t(info->col1)});
    }
    return PlanMoves(kind, capacity, items, buffer, length);
}

// Ranks the items by key, gives rank r the slot number of index r, then writes one swap for an
// item that is not there yet. With keys 3, 1, 2 at slots 30, 31, 32 the targets are 32, 30, 31 and
// the buffer gets 31 30 32 31. The first swap leaves the keys as 1, 3, 2 and the second as 1, 2,
// 3, so key 3 arrives without a move of its own.
bool ContainerSort::PlanMoves(int32_t kind, int32_t capacity, const std::vector<SortItem>& items, uint8_t* buffer,
                              int32_t& length) {
    length = 0;
    if (capacity <= 0 || !buffer) return false;
    std::vector<SortEntry> entries(static_cast<size_t>(capacity));
    // Empty slots are numbered too; otherwise the search for a target slot below would not find
    // them.
    for (int32_t i = 0; i < capacity; ++i)
        entries[size_t(i)].current = ContainerSlotId(kind, i);
    // Equal keys keep insertion order, so ties go by ascending index.
    std::multimap<int32_t, int32_t> byKey;
    for (const SortItem& item : items) {
        if (item.index < 0 || item.index >= capacity) continue;
        entries[size_t(item.index)].current = entries[size_t(item.index)].settled = item.slot;
        byKey.emplace(item.key, item.index);
    }
    int32_t rank = 0;
    for (const auto& [key, index] : byKey) {
        SortEntry& entry = entries[size_t(index)];
        // Ranks have no gaps, so the sort also closes up the container: two items at indexes 4 and
        // 9 are sent to indexes 0 and 1.
        entry.target = ContainerSlotId(kind, rank++);
        DebugPrint2("sort old %d->%d\n", int(entry.current), int(entry.target));
    }
    for (const auto& [key, index] : byKey) {
        SortEntry& entry = entries[size_t(index)];
        DebugPrint2("from %d to %d target %d\n", int(entry.current), int(entry.target), int(entry.settled));
        if (entry.current == entry.target && entry.target == entry.settled) continue;
        if (entry.moved || entry.current == -1 || entry.target == -1) continue;
        // The partner is looked up by slot number, not by index, because earlier swaps have
        // changed which record lies at which index.
        auto other = std::find_if(entries.begin(), entries.end(),
                                  [&](const SortEntry& candidate) { return candidate.current == entry.target; });
        if (other == entries.end()) continue;
        entry.settled = entry.target;
        entry.moved = 1;
        DebugPrint2("%d->%d\n", int(entry.current), int(entry.target));
        const int32_t from = entry.current, to = entry.target;
        // The records trade indexes but keep their current numbers. The moved record now lies at
        // the displaced item's index, and its moved flag makes the loop skip that index later. The
        // displaced item thus starts no move of its own in this pass.
        std::swap(entry, *other);
        // Slot numbers end at 229, so the byte cast loses nothing. With one move per item at two
        // bytes each, the buffer needs no more than 2 x capacity.
        buffer[length++] = uint8_t(from);
        buffer[length++] = uint8_t(to);
    }
    return length > 0;
}

void ContainerSort::SendPass(int32_t kind, int32_t capacity, bool& sorting, const char* source) {
    // While the id is locked the last pass is unanswered, and a new plan would start from
    // positions that are about to change.
    if (!pNet || pNet->IsMsgLocked(UIBag::kSortMsg)) return;
    // Every item moves at most once a pass.
    std::vector<uint8_t> buffer(size_t(std::max(capacity, 0)) * 2 + 2);
    int32_t length = 0;
    BuildMoves(kind, capacity, buffer.data(), length, source);
    if (length > 0) {
        // The parameter is the number of swaps, and the body holds two bytes for each.
        pNet->SendMsg(UIBag::kSortMsg, length / 2, buffer.data(), length);
        // Held until the server's reply: the next pass starts from there.
        pNet->LockMsg(UIBag::kSortMsg, 3, 0);
        sorting = true;
    } else {
        // Nothing to move ends the sort, and IsSorting answers false from here on.
        pNet->UnlockMsg(UIBag::kSortMsg);
        sorting = false;
    }
}

void ContainerSort::EndPass(bool& sorting) {
    if (pNet) pNet->UnlockMsg(UIBag::kSortMsg);
    sorting = false;
}

// ---- the panel

UIBag::UIBag() : UITabMod("BaG/WND") {}

UIBag::~UIBag() = default;

bool UIBag::OnCreate() {
    // A button the layout lacks is passed over, so its absence does not stop the rest of the
    // set-up.
    auto subscribe = [](const char* name, CEGUI::Event::Subscriber subscriber) {
        if (CEGUI::Window* window = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
    };
    subscribe("BTN/SYS/BG", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Toggle(); }));
    if (m_pRoot)
        ui::SubscribeEventIfAbsent(m_pRoot, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&OnItemDroppedOnBag));
    // The other module is looked up at the click, not here, so it need not exist yet when the bag
    // is created. The captured name has to outlive the subscription, as the string literals passed
    // below do.
    auto toggleModule = [](const char* module, bool toggle) {
        return CEGUI::Event::Subscriber([module, toggle](const CEGUI::EventArgs&) {
            UIModule* other = FindModuleByRoot(module);
            return other && (toggle ? other->Toggle() : other->Show());
        });
    };
    subscribe("BaG/WND/StartSale", toggleModule("personal_shop", true));
    subscribe("BaG/WND/refresh", CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                  SendSort();
                  return true;
              }));
    subscribe("BaG/WND/QH", toggleModule("DLG/EQUIP_QH", false));
    subscribe("BaG/WND/QHRH", toggleModule("QHRH", false));
    subscribe("BaG/LOCK", toggleModule("UI/LOCK", false));
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    gDispatchTargets.OnPlayerMoney = &UIBag::OnPlayerMoney;
    return true;
}

void UIBag::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    RefreshMoney();
    // The counts are shown right below, so the timer restarts here and Update waits a full
    // interval before it repeats them.
    m_dwLastCountRefresh = Now();
    gItemSlotManager.ShowContainerCounts(FST_BAG);
}

void UIBag::Update(float) {
    if (!IsVisible()) return;
    RefreshSortButton();
    const DWORD now = Now();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x200 it
    // gives 0x300, which is 768 ms and not yet due.
    if (uint32_t(now - m_dwLastCountRefresh) > kCountRefreshMs) {
        gItemSlotManager.ShowContainerCounts(FST_BAG);
        m_dwLastCountRefresh = now;
    }
}

void UIBag::OnReset() {
    // The tabs are rebuilt by the next role's item list.
    s_nShownPane = -1;
    // A pass whose reply was lost with the connection would keep the sort locked for the rest of the run.
    ContainerSort::EndPass(m_bSorting);
}

int32_t UIBag::AddPane(int32_t kind) {
    if (kind == FST_BAG) {
        // Every item list asks for the page: its caption is looked up only while the tab is missing.
        for (const TabRecord& tab : GetTabs())
            if (tab.page == 0 && IsWindowAlive(tab.button)) return 0;
        AddTabPage(ui::Utf8String(GetErrorTextUtf8(kBagPageCaption).c_str()), 0, 0);
        return 0;
    }
    if (kind == FST_NONE) {
        AddTabPage("", 0, 1);
        return 1;
    }
    return -1;
}

CEGUI::Window* UIBag::GetPaneWindow(int32_t n) {
    if (n < 0 || n > 9) return nullptr;
    CEGUI::Window* pane = ui::FindWindow(("BaG/Pane" + std::to_string(n)).c_str());
    // A drop on the pane between the slots is the bag's (shop goods are bought there).
    if (pane)
        ui::SubscribeEventIfAbsent(pane, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&OnItemDroppedOnBag));
    return pane;
}

void UIBag::ShowPane(int32_t n) {
    // The kind is kept even while the panel has no root; the tab can be added only once there is
    // one.
    s_nShownPane = n;
    if (gUIBag.GetRoot()) gUIBag.AddPane(n);
}

void UIBag::SelectTabUnderPoint(const CEGUI::Vector2f& point) {
    for (const TabRecord& tab : gUIBag.GetTabs()) {
        if (!tab.button || !tab.button->isVisible()) continue;
        if (tab.button->getUnclippedOuterRect().get().isPointInRect(point)) {
            // The copy stays valid even if selecting changes the tab list that the loop is
            // walking, and the return ends the walk at once.
            const TabRecord copy = tab;
            gUIBag.SelectTab(copy);
            return;
        }
    }
}

void UIBag::RefreshSortButton() {
    CEGUI::Window* button = ui::FindWindow("BaG/WND/refresh");
    if (!button) return;
    bool allUsable = true;
    ForEachBagItem([&](int32_t, Item* item) {
        ItemIconBase* icon = item->GetIcon(0);
        // The walk stops at the first disabled icon, so a later usable one cannot overwrite the
        // result. An empty bag leaves the button enabled.
        allUsable = !icon || icon->IsEnabled();
        return !allUsable;
    });
    // Equal values mean that the button is in the wrong state: disabled with everything usable, or
    // enabled with something not. Otherwise it is left untouched, as this runs on each update of a
    // visible bag.
    if (button->isDisabled() == allUsable) button->setEnabled(allUsable);
}

void UIBag::RefreshMoney() {
    CEGUI::Window* money = ui::FindWindow("BaG/Money");
    if (!money) {
        pErrorReporter->ReportAssert("pMoney", __FILE__, __LINE__, true);
        return;
    }
    // Without the character info the panel shows 0.
    const int64_t amount = pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
    SetTextIfChanged(money, std::to_string(amount));
}

// The argument is the new total, not the change. Going from 500 to 650 tells the gain text with
// 150, and going back tells the loss text with 150, so only the text carries the direction.
void UIBag::OnPlayerMoney(int64_t money) {
    if (!pGameCtrl) return;
    if (!pGameCtrl->m_stMyCharInfo) {
        // The amount belongs to the character info, which comes with the role's data.
        DebugPrint("warning: money %lld before the character info; dropped\n", static_cast<long long>(money));
        return;
    }
    const int64_t old = pGameCtrl->m_stMyCharInfo->llMoney;
    if (money == old) return;
    int type = 1, pos = 1;
    std::string text;
    const bool gain = money > old;
    CUtility::LookupText(gain ? kMoneyGainText : kMoneyLossText, type, pos, text);
    gPanelServices.AddChatMessage(text + std::to_string(gain ? money - old : old - money), pos, type);
    // Stored after the difference has been told, which needs the old amount, and before
    // RefreshMoney, which reads the new one from the character info.
    pGameCtrl->m_stMyCharInfo->llMoney = money;
    RefreshMoney();
    if (SDK::ISoundManager::Exists()) SDK::ISoundManager::GetInstance()->PlayMusic(".\\media\\sound\\7.wav");
}

bool UIBag::IsSorting() {
    return gUIBag.m_bSorting;
}

void UIBag::SendSort() {
    ContainerSort::SendPass(FST_BAG, gItemSlotManager.GetBagCapacity(), gUIBag.m_bSorting, "UIBag");
}

bool UIBag::BuildSortMoves(uint8_t* buffer, int32_t& length) {
    return ContainerSort::BuildMoves(FST_BAG, gItemSlotManager.GetBagCapacity(), buffer, length, "UIBag");
}

// ---- searches

Item* UIBag::UsableItemAtSlot(int32_t slot, int32_t a, int32_t b, int32_t c) {
    if (!IsBagSlotNumber(slot)) return nullptr;
    const SlotPos pos = SlotNumberToPos(slot);
    Item* item = gItemSlotManager.GetItem(pos.kind, pos.index);
    if (!item || !FirstIconUsable(item)) return nullptr;
    const bool second = HasProp(item, b) || (c != -1 && HasProp(item, c));
    return HasProp(item, a) && second ? item : nullptr;
}

int32_t UIBag::FindFriendItemSlot() {
    // Unlike UsableItemAtSlot this does not look at the icon, so the slot found may hold an item
    // whose icon is disabled.
    return FirstSlot(-1, [](Item* item) { return HasProp(item, 218) && (HasProp(item, 318) || HasProp(item, 319)); });
}

int32_t UIBag::FindLaBaItemSlot() {
    return FirstSlot(-1, [](Item* item) { return HasProp(item, 218) && HasProp(item, 317); });
}

int32_t UIBag::FindMapItemSlot() {
    return FirstSlot(-1, [](Item* item) { return HasProp(item, 218) && (HasProp(item, 320) || HasProp(item, 321)); });
}

int32_t UIBag::FindSlotOfItemWithProperty(int32_t property) {
    return FirstSlot(-1, [property](Item* item) {
        // Reads the property ids of the table record directly, so an addon on the single item does
        // not count.
        const ItemInfo* info = item->GetItemInfo();
        return info &&
               std::find(std::begin(info->propIds), std::end(info->propIds), property) != std::end(info->propIds);
    });
}

int32_t UIBag::FindUsableSlotByBaseId(int32_t id) {
    return FirstSlot(0, [id](Item* item) { return item->GetId() == id && FirstIconUsable(item); });
}

int32_t UIBag::FindDismantleSlotByBaseId(int32_t id) {
    // An enhanced item is passed over even when its id matches, and the search goes on to the next
    // plain one.
    return FirstSlot(0, [id](Item* item) { return item->GetId() == id && FirstIconUsable(item) && IsPlain(item); });
}

int32_t UIBag::FindSlotByPropertyValue(int32_t property, int32_t value) {
    return FirstSlot(0, [=](Item* item) { return HasPropertyValue(item, property, value); });
}

Item* UIBag::FindItemByBaseId(int32_t id) {
    Item* last = nullptr;
    // The walk runs to the end, so of several matches the one at the highest index is returned,
    // while the slot searches stop at the first.
    ForEachBagItem([&](int32_t, Item* item) {
        if (item->GetId() == id) last = item;
        return false;
    });
    return last;
}

int32_t UIBag::CountItemsByBaseId(int32_t id) {
    return SumCounts([id](Item* item) { return item->GetId() == id; });
}

int32_t UIBag::CountPlainItemsByBaseId(int32_t id) {
    return SumCounts([id](Item* item) { return item->GetId() == id && IsPlain(item); });
}

int32_t UIBag::CountItemsByPropertyValue(int32_t property, int32_t value) {
    return SumCounts([=](Item* item) { return HasPropertyValue(item, property, value); });
}

int32_t UIBag::SearchBagForPetItem(int32_t property) {
    std::map<int32_t, Item*> found;
    ForEachBagItem([&](int32_t index, Item* item) {
        if (HasProp(item, property)) found.emplace(index, item);
        return false;
    });
    if (found.empty()) return 0;
    // The strongest item: the first whose value beats every value before it, starting from 0.
    int32_t best = 0, bestValue = 0;
    // The comparison is strict, so among equal values the lowest index stays chosen.
    for (const auto& [index, item] : found) {
        const int32_t value = item->GetPropertyValue(property);
        if (value > bestValue) best = index, bestValue = value;
    }
    auto chosen = found.find(best);
    if (chosen == found.end()) {
        // No item with a positive value: index 0 need not hold one of them at all.
        DebugPrint("SearchBagForPetItem: no item of property %d is worth feeding (pFindItem)\n", int(property));
        return 0;
    }
    Item* item = chosen->second;
    const ItemInfo* info = item->GetItemInfo();
    // Among equally strong items one with non-zero flags is preferred. With values 20, 50, 50 at
    // indexes 3, 7, 9 the loop above picks 7; if 7 has flags 0 and 9 does not, 9 is taken and the
    // answer is 39.
    if (info && info->flags == 0) {
        for (const auto& [index, other] : found) {
            const ItemInfo* otherInfo = other->GetItemInfo();
            if (otherInfo && otherInfo->flags != 0 && other->GetPropertyValue(property) == bestValue) {
                best = index, item = other;
                break;
            }
        }
    }
    SkillCoolDown* cooldown = item->GetCooldown();
    // Only the chosen item's cooldown is asked; no weaker item is tried in its place.
    if (cooldown && !cooldown->IsReady()) return -1;
    return best < 100 ? 30 + best : -1;
}

// ---- what the item slots ask of the bag

CEGUI::Window* slotservices::BagPaneWindow(int32_t n) {
    return UIBag::GetPaneWindow(n);
}

void slotservices::ShowBagPane(int32_t n) {
    UIBag::ShowPane(n);
}
