/*
 * Collects the items at three consecutive positions of the dismantle container and turns their bag
 * slot numbers into one server request. Both dialogs share Submit and differ only in window names,
 * message, first position and the tip for a missing piece. A request is built only when the first
 * two positions are filled, and nothing is changed locally.
 */
#include "items/UIEquipGF.h"

#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "core/DebugLog.h"
#include "net/NetMgr.h"

UIEquipFJ gUIEquipFJ;
UIEquipGF gUIEquipGF;

namespace {

constexpr int32_t kDismantleKind = 19;

// The second property value of an item's static record (0 without one).
int32_t SecondPropertyValue(Item* item) {
    ItemWeapon record(item->GetId());
    const ItemInfo* info = record.GetItemInfo();
    return info ? info->propValues[1] : 0;
}

int32_t Quality(Item* item) {
    ItemWeapon record(item->GetId());
    const ItemInfo* info = record.GetItemInfo();
    return info ? info->quality : 0;
}

} // namespace

bool UIEquipFJGFBase::Submit() {
    Item* items[3];
    for (int32_t i = 0; i < 3; ++i)
        items[i] = gItemSlotManager.GetItem(kDismantleKind, m_request.firstPosition + i);
    // The dismantle container has one position: the second is always empty, and this is where making ends.
    if (!items[0] || !items[1]) {
        slotservices::ShowTip(m_request.missingText);
        return false;
    }
    const int32_t payload[3] = {BagSlotNumberOf(items[0]), BagSlotNumberOf(items[1]), BagSlotNumberOf(items[2])};
    // The first item's quality is the bar for the others. With quality 3, a second item whose
    // second property value is 2 stops here with a tip, while 3 or more passes. The third item is
    // optional and is checked only when present.
    const int32_t quality = Quality(items[0]);
    if (SecondPropertyValue(items[1]) < quality) {
        slotservices::ShowTip(2080008);
        return false;
    }
    if (items[2] && SecondPropertyValue(items[2]) < quality) {
        slotservices::ShowTip(2080009);
        return false;
    }
    if (pNet) pNet->SendMsg(m_request.message, 0, payload, sizeof payload);
    return true;
}

UIEquipFJ::UIEquipFJ()
    : UIEquipFJGFBase({"EquipFJ", "EquipFJ/MakeBtn", "EquipFJ/MakeFine", "EquipFJ/LevelUPBtn", "EquipFJ/fee",
                       "EquipFJ/myMoney", "EquipFJ/GFLevel", "EquipFJ/GFExp"},
                      {0x14002e, 3, 2080006}) {}

UIEquipGF::UIEquipGF()
    : UIEquipFJGFBase({"EquipGF", "EquipGF/MakeBtn", "EquipGF/MakeFine", "EquipGF/LevelUPBtn", "EquipGF/fee",
                       "EquipGF/myMoney", "EquipGF/GFLevel", "EquipGF/GFExp"},
                      {0x14001a, 0, 2080005}) {}
