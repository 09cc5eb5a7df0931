#include "items/ItemExchange.h"

#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"

#include "core/DebugLog.h"

bool ChangeItemIcon(const ItemSlotPos& from, const ItemSlotPos& to, int32_t mode) {
    ItemSlot* source = gItemSlotManager.GetSlot(from);
    ItemSlot* target = gItemSlotManager.GetSlot(to);
    if (!source || !target) {
        DebugPrint("ChangeItemIcon: no slot at (%d, %d) or (%d, %d)\n", from.kind, from.index, to.kind, to.index);
        return false;
    }
    if (mode != 2) {
        // The copying mode (shortcuts, crafting slots) comes with the item exchange's requests.
        DebugPrint("ChangeItemIcon: mode %d is not shown yet\n", int(mode));
        return false;
    }
    if (source == target) return true;
    ItemIconBase* moving = source->DetachIcon();
    ItemIconBase* staying = target->DetachIcon();
    if (moving) target->SetIcon(moving);
    if (staying) source->SetIcon(staying);
    return true;
}

namespace ItemExchange {
void OnUnionItemMove(uint32_t id) {
    DebugPrint2("guild storage move 0x%x confirmed\n", unsigned(id));
}
void SwapUnionSlots(uint32_t id) {
    DebugPrint2("guild storage move 0x%x undone\n", unsigned(id));
}
} // namespace ItemExchange
