// What the crafting panels (items) ask of the bag above them.
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "panels/UIBag.h"

namespace {
// Calls visit(slot index, item) for each bag item of that base id, in slot order, until it returns false.
template <typename Visit>
void ForBagItems(int32_t baseId, Visit visit) {
    const int32_t size = ItemSlotManager::KindSize(FST_BAG);
    for (int32_t index = 0; index < size; ++index) {
        Item* item = gItemSlotManager.GetItem(FST_BAG, index);
        if (item && item->GetId() == baseId && !visit(index, item)) return;
    }
}
} // namespace

int32_t slotservices::CountBagItems(int32_t baseId) {
    int32_t count = 0;
    ForBagItems(baseId, [&](int32_t, Item* item) {
        count += item->GetCount();
        return true;
    });
    return count;
}

int32_t slotservices::FindUsableBagSlot(int32_t baseId) {
    int32_t found = 0;
    ForBagItems(baseId, [&](int32_t index, Item*) {
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_BAG, index);
        if (!slot || !slot->GetIcon() || !slot->GetIcon()->IsEnabled()) return true;
        found = ContainerSlotId(FST_BAG, index);
        return false;
    });
    return found;
}

int32_t slotservices::CountPlainBagItems(int32_t baseId) { return UIBag::CountPlainItemsByBaseId(baseId); }
int32_t slotservices::FindDismantleBagSlot(int32_t baseId) { return UIBag::FindDismantleSlotByBaseId(baseId); }
Item* slotservices::FindLastBagItem(int32_t baseId) { return UIBag::FindItemByBaseId(baseId); }

