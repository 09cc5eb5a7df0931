/*
 * Turns the use of an item icon into an action: each item class has its own Use, which weighs the
 * slot, the open panels or the player's state, then moves the item, opens a dialog or sends a
 * server message. Panels, chat, purchases and moves are reached through the shared gServices
 * table, which outside code gets by reference and which is called here without checking that an
 * entry is set. A result of true means the use was dealt with, not that something was sent: an
 * item still cooling down also answers true.
 */
#include "items/ItemUse.h"

#include "items/CoolDown.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <CEGUI/Window.h>

#include <cstdint>
#include <sstream>

namespace {

ItemUseServices gServices;

// The local player's states that forbid a use: dead and waiting for the relive (16), and the one a ride needs free.
constexpr int32_t kStateDead = 16;
constexpr int32_t kStateBusy = 5;
// The skill item that toggles the collection panel.
constexpr int32_t kCollectionSkill = 79997;
// Chat lines of refused skill uses: the debug channel.
constexpr int32_t kDebugChatFlags = 2;
constexpr int32_t kDebugChatType = 64;

// Null before the object manager exists or when its own-player object is not a CPlayer. The shared
// pointer keeps the player alive for the length of the caller's work.
std::shared_ptr<CPlayer> LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe());
}

bool PanelVisible(UsePanel panel) {
    return gServices.isPanelVisible(panel);
}

// The source must not be null. A missing target, such as a full bag, is only logged and counts as
// handled.
bool MoveTo(ItemSlot* source, ItemSlot* target) {
    if (!target) {
        DebugPrint("item use: no free slot to move (%d, %d) into\n", source->GetKindField(), source->GetIndex());
        return true;
    }
    return gServices.requestMove(source, target);
}

void DebugChat(const std::string& line, const char* log) {
    gServices.addChatMessage(line, kDebugChatFlags, kDebugChatType);
    DebugPrint2("%s", log);
}

bool IsNpcShopOpen() {
    CEGUI::Window* shop = ui::FindWindow("DEL/WND");
    return shop && shop->isVisible();
}

// Sends only while the message id is unlocked and locks it afterwards, so a repeated request is
// dropped with false until the lock ends.
bool LockedOrSend(uint32_t msgId, int32_t param) {
    if (!pNet || pNet->IsMsgLocked(msgId)) return false;
    pNet->SendMsg(msgId, param, nullptr, 0);
    pNet->LockMsg(msgId, 3, 1);
    return true;
}

} // namespace

ItemUseServices& GetItemUseServices() {
    return gServices;
}

bool ItemWeapon::Use(ItemIconBase* icon) {
    std::shared_ptr<CPlayer> me = LocalPlayer();
    if (!me || me->GetState() == kStateDead) return false;
    ItemSlot* pSlot = icon ? icon->GetSlot() : nullptr;
    if (!pSlot) {
        SH_ASSERT(pSlot);
        return false;
    }
    const int32_t kind = pSlot->GetKindField();
    // Kinds settled here never reach the ordinary use below; equipment, bag and the remaining
    // kinds go on.
    switch (kind) {
    case FST_SHOP_GOODS:
        gServices.buyFromNpcShop(this, 1);
        return true;
    case 23:
        gServices.confirmStallPurchase(pSlot);
        return true;
    case FST_TRADE_OWN:
    case FST_TRADE_OTHER:
    case 25:
    case 27:
    case 29:
        return false;
    case FST_STOR_:
    case FST_UNI_STOR:
        if (!PanelVisible(UsePanel::Bag)) return false;
        // The comma drops MoveTo's result, so the use answers true even if the move was refused.
        return MoveTo(pSlot, gItemSlotManager.FindFreeSlot(FST_BAG)), true;
    default:
        break;
    }

    // From the bag, an open shop wins over storage, and storage over guild storage. With none of
    // them open the item is used in the ordinary way.
    if (kind == FST_BAG) {
        if (IsNpcShopOpen()) {
            // The 101st bag slot has no slot number: a sale of it could not be named to the server.
            const int32_t number = ContainerSlotId(FST_BAG, pSlot->GetIndex());
            if (number < 0) return false;
            CEGUI::String name;
            GetName(name);
            const std::string text = FormatText(GetErrorTextUtf8(3000711), {name.c_str()});
            // The slot number itself travels in the dialog's pointer argument, so number 12
            // arrives as the pointer value 12. It must not be dereferenced or freed, and the
            // answer does not depend on the slot object still existing.
            if (gpGUI)
                gpGUI->ShowCommonDialog(
                    ui::Utf8String(text.c_str()), "",
                    [](int32_t answer, CEGUI::Window* dialog, void* slot) {
                        gServices.onSellConfirmAnswer(answer, dialog, slot);
                    },
                    true, true, reinterpret_cast<void*>(static_cast<intptr_t>(number)), false);
            return true;
        }
        if (PanelVisible(UsePanel::Storage)) return MoveTo(pSlot, gItemSlotManager.FindFreeSlot(FST_STOR_)), true;
        if (PanelVisible(UsePanel::GuildStorage))
            return MoveTo(pSlot, gItemSlotManager.FindFreeSlot(FST_UNI_STOR)), true;
    }

    // A server item without an item.dc row cannot be used; it is the data's gap, not a fault of the client.
    ItemInfo* pItemInfo = GetItemInfo();
    if (!pItemInfo) {
        DebugPrint("warning: item %d has no row in item.dc (pItemInfo): not used\n", int(GetId()));
        return false;
    }
    const int32_t quest = gServices.itemQuest(GetId());
    // Stays 0 when the item is neither used from an equipment slot nor has a bag position. An item
    // used from a shortcut is thus named by its place in the bag, not by the shortcut's index.
    int32_t slotNumber = 0;
    if (kind == FST_EQUIP) {
        slotNumber = ContainerSlotId(kind, pSlot->GetIndex());
    } else if (const ItemSlotPos* pos = GetPosInBag()) {
        slotNumber = ContainerSlotId(pos->kind, pos->index);
    }

    if (IsId16301To16400(GetId())) {
        gServices.openPetBreeding(slotNumber);
        return true;
    }
    if (quest != 0) {
        gServices.sendItemMacro(slotNumber, quest);
        return true;
    }

    if (!CanBeEquiped()) {
        // A slot number of 0 or below (none, or the 101st bag slot) is never sent.
        if (!CanUse() || slotNumber <= 0 || !pNet) return true;
        // With a cooldown object, the message goes out only when it is ready and the message id is
        // unlocked, and the id is then locked.
        SkillCoolDown* cooldown = GetCooldown();
        if (cooldown) {
            if (!cooldown->IsReady()) return true;
            if (pNet->IsMsgLocked(MSG_C_D_ITEM_USE)) return false;
            pNet->SendMsg(MSG_C_D_ITEM_USE, slotNumber, nullptr, 0);
            pNet->LockMsg(MSG_C_D_ITEM_USE, 2, 1);
            return true;
        }
        // Without a cooldown object the message lock is neither tested nor set; the nearest target
        // is selected before the message goes out.
        me->SelectNearestTarget();
        pNet->SendMsg(MSG_C_D_ITEM_USE, slotNumber, nullptr, 0);
        return true;
    }

    // A craft target slot takes wearable items before the mall check and before equipping.
    if (ItemSlot* craft = gServices.craftTargetSlot()) {
        MoveTo(pSlot, craft);
        return true;
    }
    if (PanelVisible(UsePanel::ItemMall)) {
        gServices.showServerTip(3001210);
        return true;
    }
    // Using a worn item takes it off into the first free bag slot found; otherwise it goes to the
    // equipment slot its own GetEquipPos names.
    if (kind == FST_EQUIP)
        MoveTo(pSlot, gItemSlotManager.FindFreeSlot(FST_BAG));
    else
        MoveTo(pSlot, gItemSlotManager.GetSlot(FST_EQUIP, GetEquipPos()));
    return true;
}

bool ItemSkill::Use(ItemIconBase*) {
    // Handled before the player checks, so the panel toggles even when skills are barred.
    if (GetId() == kCollectionSkill) {
        gServices.toggleCollection();
        return true;
    }
    std::shared_ptr<CPlayer> me = LocalPlayer();
    if (!me) return false;
    if (!me->GetUseSkillFlag()) {
        DebugChat("GetCanUseSkillFlag()==false\n", "item spell useaction error 1\n");
        return false;
    }
    if (!GetIconDragEnable()) {
        DebugChat("GetIconDragEnable==false\n", "item spell useaction error 2\n");
        return false;
    }
    if (me->IsStallSignShown()) return false;
    if (me->GetIsInSale() || me->GetState() == kStateBusy || me->IsRiding() || me->IsWalking() || me->GetIsAtLadder()) {
        DebugChat("player state error\n", "item spell useaction error 3\n");
        return false;
    }
    // A skill without a cooldown object counts as ready; the result is then that of
    // StartSkillAttack.
    if (!m_pCooldown || m_pCooldown->IsReady()) return StartSkillAttack(GetId());
    std::ostringstream line;
    line << "Skill CD not finished total time is" << m_pCooldown->GetDuration() << ", remain is %f"
         << m_pCooldown->GetRemaining() << "\n";
    DebugChat(line.str(), "item spell useaction error 4\n");
    return false;
}

bool ItemPet::Use(ItemIconBase* icon) {
    ItemSlot* pSlot = icon ? icon->GetSlot() : nullptr;
    if (!pSlot) {
        SH_ASSERT(pSlot);
        return false;
    }
    if (pSlot->GetKindField() == 23) {
        gServices.confirmStallPurchase(pSlot);
        return true;
    }
    // Using the pet that is already out calls it back, so the same icon toggles it.
    if (m_record.instanceId == gShownPetId) {
        gServices.sendPetTakeBack();
        return true;
    }
    if (!gServices.isShownPetUsable()) return false;
    // Another pet is still out: its take-back must be sent successfully before the new one is
    // shown, otherwise the use ends here.
    if (gShownPetId != 0 && !gServices.sendPetTakeBack()) return false;
    gServices.sendPetShow(m_record.instanceId);
    return true;
}

bool ItemMount::Use(ItemIconBase*) {
    // An id of 0 means no mount is ridden, so it must not be matched against the item's id.
    if (gRiddenMountId != 0 && GetId() == gRiddenMountId) {
        if (pNet) pNet->SendMsg(MSG_MOUNT_DISMOUNT, gRiddenMountId, nullptr, 0);
    } else {
        RequestRideMount(m_record);
    }
    return true;
}

// Gives no result: a refused ride is silent, and ItemMount::Use answers true all the same.
void RequestRideMount(const MountRecord& record) {
    std::shared_ptr<CPlayer> me = LocalPlayer();
    if (!me || !pNet) return;
    if (me->GetIsInSale() || me->GetState() == kStateBusy || me->GetIsJump() || me->GetIsAtLadder() || me->IsWalking())
        return;
    // Changing mounts sends the dismount first: riding 5 and asking for 7 sends a dismount of 5,
    // then a ride of 7. The dismount's result is ignored, so one held back by its lock does not
    // stop the ride request.
    if (gRiddenMountId != 0) {
        if (gRiddenMountId == record.mountId) return;
        LockedOrSend(MSG_MOUNT_DISMOUNT, gRiddenMountId);
    }
    if (pNet->IsMsgLocked(MSG_MOUNT_RIDE) || gServices.movementKeyDown()) return;
    pNet->SendMsg(MSG_MOUNT_RIDE, record.mountId, nullptr, 0);
    pNet->LockMsg(MSG_MOUNT_RIDE, 3, 1);
}
