#include "items/ItemManager.h"

#include "items/CoolDown.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "ui/UIModule.h"

#include <algorithm>

namespace {

// The live list, in the order the items were added; built before anything adds to it.
std::list<Item*>& List() {
    static std::list<Item*> items;
    return items;
}

// Released and freed at exit, after everything that could still point at the items. The list is made first, so
// that it is destroyed after this (statics end in the reverse order of their construction).
struct ExitClear {
    ExitClear() { List(); }
    ~ExitClear() { ItemManager::Clear(); }
} gExitClear;

} // namespace

const std::list<Item*>& ItemManager::Items() {
    return List();
}

ItemIconBase* ItemManager::AddItem(Item* item, const ItemIconStyle& style, const ItemSlotPos& pos) {
    if (!item) return nullptr;
    ItemIconBase* icon = ItemSlotManager::MayWaitForWindows(gItemSlotManager.GetSlot(pos))
                             ? gItemIconFactory.CreateWaiting(item, style)
                             : CreateItemIcon(item, style);
    if (icon) gItemSlotManager.PutIcon(icon, pos);
    // The group icons that count items of this id and kind take it in, each once and refreshed once (a group of no
    // item counts nothing). A new group icon that gathered other stacks is among them: now in its slot, its own
    // stack counts too; alone it keeps the count it was made with.
    const std::vector<ItemGroupIcon*> groups = ItemGroupIcon::LiveIcons();
    for (ItemGroupIcon* group : groups) {
        if (group->GetItems().size() < (group == icon ? 2u : 1u)) continue;
        Item* member = group->GetItems().front();
        if (member->GetType() == item->GetType() && member->GetId() == item->GetId()) group->AddItem(item);
    }
    List().push_back(item);
    return icon;
}

ItemIconBase* ItemManager::AddSkillItem(Item* item, const ItemIconStyle& style) {
    if (!item) return nullptr;
    List().push_back(item);
    if (item->GetType() != ITEM_SKILL) return nullptr;
    ItemIconStyle skillStyle = style;
    skillStyle.showCount = false;
    skillStyle.hoverEvents = false;
    return gItemSlotManager.AddSkillSlotWithIcon(item, skillStyle);
}

Item* ItemManager::CreateSkillItem(const SkillRecord& record) {
    auto* item = new ItemSkill(record, false);
    List().push_back(item);
    return item;
}

ItemIconBase* ItemManager::CreateWeaponVarItem(const ItemBlock& block, const ItemIconStyle& style,
                                               const ItemSlotPos& pos) {
    return AddItem(new ItemWeaponVar(block), style, pos);
}

ItemIconBase* ItemManager::CreatePetItem(const PetRecord& record, const ItemIconStyle& style, const ItemSlotPos& pos,
                                         bool counted) {
    return AddItem(new ItemPet(record, counted), style, pos);
}

ItemIconBase* ItemManager::CreatePetSkillItem(const PetSkillRecord& record, const ItemIconStyle& style,
                                              const ItemSlotPos& pos) {
    return AddItem(new ItemPetSkill(record), style, pos);
}

ItemIconBase* ItemManager::CreateMountItem(const MountRecord& record, const ItemIconStyle& style,
                                           const ItemSlotPos& pos) {
    return AddItem(new ItemMount(record), style, pos);
}

void ItemManager::DestroyItem(Item* item) {
    if (!item) return;
    auto& items = List();
    if (auto it = std::find(items.begin(), items.end(), item); it != items.end()) items.erase(it);
    if (item->GetIconCount() > 0 && item->GetType() != ITEM_PET) {
        if (ItemSlot* slot = item->GetIcon(0)->GetSlot()) {
            const int32_t number = ContainerSlotId(slot->GetKindField(), slot->GetIndex());
            if (number >= 0 && number == UIModuleManager::GetStuckIconIndex()) StickToMouse(0);
        }
    }
    item->StoreCount(0);
    item->Release();
    delete item;
}

void ItemManager::DestroySlotItem(const ItemSlotPos& pos) {
    ItemSlot* slot = gItemSlotManager.GetSlot(pos);
    Item* item = slot ? slot->GetItem() : nullptr;
    if (item && std::find(List().begin(), List().end(), item) != List().end()) DestroyItem(item);
}

Item* ItemManager::FindItem(int32_t id, int32_t kind) {
    for (Item* item : List())
        if (item->GetType() == kind && item->GetId() == id) return item;
    return nullptr;
}

void ItemManager::FindItems(int32_t id, int32_t kind, std::vector<Item*>& out) {
    for (Item* item : List())
        if (item->GetType() == kind && item->GetId() == id) out.push_back(item);
}

int32_t ItemManager::GetTotalCount(int32_t id) {
    // The stacks that lie in a container (bag, equipment, both trade offers, storage, guild storage); the copies
    // that crafting panels, the shop, the item mall and a browsed stall show are not the player's.
    auto inContainer = [](Item* item) {
        for (int32_t n = 0; n < item->GetIconCount(); ++n) {
            ItemSlot* slot = item->GetIcon(n)->GetSlot();
            const int32_t kind = slot ? slot->GetKindField() : -1;
            if ((kind >= FST_NONE && kind <= FST_TRADE_OTHER) || kind == FST_UNI_STOR) return true;
        }
        return false;
    };
    int32_t total = 0;
    for (Item* item : List())
        if (item->GetId() == id && inContainer(item)) total += item->GetCount();
    return total;
}

void ItemManager::StartItemCooldown(int32_t id, int32_t cooldownGroup) {
    for (Item* item : List()) {
        if (item->GetType() != ITEM_WEAPON_VAR || !item->GetCooldown()) continue;
        ItemInfo* record = item->GetItemInfo();
        if ((record && record->cooldownGroup == cooldownGroup) || item->GetId() == id) item->GetCooldown()->Start();
    }
}

void ItemManager::UpdateCooldowns(float seconds) {
    // A copy: a refresh may release icons, never items, but the list must not move under the walk.
    const std::vector<Item*> items(List().begin(), List().end());
    for (Item* item : items) {
        SkillCoolDown* cooldown = item->GetCooldown();
        if (cooldown && cooldown->Tick(seconds)) item->RefreshIcons(false);
    }
}

void ItemManager::Clear() {
    auto& items = List();
    // Taken out first: releasing an item may look the list up.
    std::list<Item*> releasing;
    releasing.swap(items);
    for (Item* item : releasing) {
        item->Release();
        delete item;
    }
}
