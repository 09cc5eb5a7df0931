/*
 * Drives two panels from the private shop messages: gUIPersonalShop for the stall the local player
 * runs, and gUIPersonalSale for the stall being browsed. An opened stall is decoded into a
 * PersonalShopInfo and handed to FillShopWindow, which builds the rows. Later sale messages go
 * through OnSold, which picks the panel by the selling state, so the set and end messages that
 * change this state decide where sales appear. The remaining messages show, hide or rename the
 * stall sign of a player in the world.
 */
#include "handlers/MsgPersonalShop.h"

#include "handlers/MsgLogin.h"
#include "handlers/PayloadCheck.h"
#include "panels/UIPersonalShop.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/ReportedStep.h"
#include "core/TextConv.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "net/PacketReader.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <cstring>
#include <memory>
#include <string>

namespace MsgPersonalShop {
namespace {

constexpr uint32_t MSG_C_D_ITEM_SHOP_SET = 0x140201;
constexpr uint32_t MSG_C_D_ITEM_SHOP_END = 0x140202;
constexpr uint32_t MSG_C_D_ITEM_SHOP_ITEM = 0x140203;
constexpr uint32_t MSG_C_D_ITEM_OPEN_SHOP = 0x140204;
constexpr uint32_t MSG_C_D_ITEM_CLOSE_SHOP = 0x140205;
constexpr uint32_t MSG_C_D_ITEM_SHOP_UPDATE_ITEM = 0x140207;
constexpr uint32_t MSG_C_D_ITEM_SHOP_UPDATE_PET = 0x140208;
constexpr uint32_t MSG_C_D_ITEM_SHOP_UPDATE_NAME = 0x140209;
constexpr uint32_t MSG_C_D_ITEM_SHOP_SHOW = 0x14020a;
// Slot kind for the icons of a browsed stall; the slot index is the row.
constexpr int32_t kSaleKind = 23;
// The stall record's pet is the pet item's record without its leading word.
constexpr size_t kPetWrapped = 4;

// The returned pointer is kept alive by hold, so the caller must keep hold in scope as long as it
// uses the player. Null when the id is unknown or the object is not a CPlayer.
CPlayer* FindPlayer(int32_t id, std::shared_ptr<CBaseObject>& hold) {
    if (!pObjectMgr) return nullptr;
    const ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    hold = found.lock();
    return dynamic_cast<CPlayer*>(hold.get());
}

// The same rule as in FindPlayer: hold owns the reference behind the returned pointer.
CPlayer* LocalPlayer(std::shared_ptr<CBaseObject>& hold) {
    hold = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return dynamic_cast<CPlayer*>(hold.get());
}

// The stall name of a payload, read within it.
CEGUI::String StallName(const char* data, int32_t length) {
    // No payload gives an empty name, so a rename without text clears the sign's name.
    if (!data || length <= 0) return CEGUI::String();
    const std::string bytes(data, strnlen(data, size_t(length)));
    return ui::CodePageString(bytes.c_str());
}

std::string Utf8Name(Item* item) {
    CEGUI::String name;
    item->GetName(name);
    return name.c_str();
}

// A sale: the own stall's panel while the local player sells, else the browsed stall's.
void OnSold(int32_t positionOrPetId, int32_t sold) {
    // The first argument is a stall position for an item and a pet id for a pet; it is passed on
    // unchanged to either panel.
    if (gUIPersonalShop.GetSelling())
        gUIPersonalShop.OnShopData(positionOrPetId, sold);
    else
        gUIPersonalSale.UpdateItem(positionOrPetId, sold);
}

// The price rides on the picture window's user data, where the purchase question reads it.
void SetPriceOnIcon(ItemIconBase* icon, int32_t price) {
    // The number itself is stored in the pointer value, so there is nothing to free, and a reader
    // must cast it back instead of following it. An icon of another class gets no price.
    if (auto* plain = dynamic_cast<ItemIcon*>(icon))
        plain->SetPictureUserData(reinterpret_cast<void*>(intptr_t(price)));
}

} // namespace

void FillShopWindow(const PersonalShopInfo& info) {
    // The goods of the stall browsed before are not kept: the rows show one stall.
    gUIPersonalSale.ClearRows();
    // A second look at a stall closes its panel; a toggle that closed it leaves nothing to fill (the goods would stay
    // unseen).
    gUIPersonalSale.Toggle();
    if (!gUIPersonalSale.IsShown()) return;
    const ItemIconStyle style;
    for (int32_t j = 0; j < info.nItemNum; ++j) {
        const ItemEntry& entry = info.items[j];
        const ItemBlock block = MsgLogin::ItemBlockOf(entry);
        // The row follows the position in the list, so a good that is skipped for want of an icon
        // leaves its row empty and the others do not move up.
        ItemIconBase* icon = ItemManager::CreateWeaponVarItem(block, style, {kSaleKind, j});
        if (!icon) {
            NetLogDropWarning("warning: stall item %d has no icon (pIcon), skipped\n", int(block.itemId));
            continue;
        }
        // The purchase request names the good by its stall position; its question shows the price.
        icon->m_nStallNumber = entry.nSlot;
        SetPriceOnIcon(icon, info.nItemPrices[j]);
        Item* item = icon->GetItem();
        // Items are told apart by their stall slot and pass 0 as pet id; pets below pass -1 as
        // slot and their instance id.
        gUIPersonalSale.SetRowItem(j, item, entry.nSlot, 0);
        gUIPersonalSale.SetRowPrice(j, Utf8Name(item), info.nItemPrices[j]);
    }
    for (int32_t k = 0; k < info.nPetNum; ++k) {
        // Zeroed first, so whatever the stall's pet bytes do not cover stays 0.
        PetRecord record{};
        record.first = 1;
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + kPetWrapped, info.pets[k].bytes, kShopPetRecordSize);
        // Pets follow the items: with three items, the first pet takes row 3 and the second row 4.
        const int32_t row = info.nItemNum + k;
        ItemIconBase* icon = ItemManager::AddItem(new ItemPet(record, false), style, {kSaleKind, row});
        if (!icon) {
            NetLogDropWarning("warning: stall pet %d has no icon (pIcon), skipped\n", int(record.instanceId));
            continue;
        }
        SetPriceOnIcon(icon, info.nPetPrices[k]);
        Item* item = icon->GetItem();
        gUIPersonalSale.SetRowItem(row, item, -1, record.instanceId);
        gUIPersonalSale.SetRowPrice(row, Utf8Name(item), info.nPetPrices[k]);
    }
}

// Each path returns true, whether or not the message was applied. The shared pointer is declared
// outside the switch so that a player found in a case stays alive until the handler returns.
bool OnPersonalShopMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CBaseObject> hold;
    switch (msgId) {
    case MSG_C_D_ITEM_SHOP_SET: {
        DebugPrint("MSG_C_D_ITEM_SHOP_SET\n");
        // A positive value changes nothing; 0 starts selling and a negative value stops it.
        if (dwParam > 0) return true;
        gUIPersonalShop.SetSelling(dwParam == 0 ? 1 : 0);
        // The sign reuses the text already held in part window 1, since this message brings no
        // name that is read.
        if (CPlayer* me = LocalPlayer(hold)) me->SetStallSignShown(dwParam == 0, me->GetPartWindowText(1));
        return true;
    }
    case MSG_C_D_ITEM_SHOP_END: {
        DebugPrint("MSG_C_D_ITEM_SHOP_END\n");
        CPlayer* player = FindPlayer(dwParam, hold);
        if (!player) return true;
        player->SetStallSignShown(false, CEGUI::String());
        // The sign goes for whichever player the message names, but the selling state belongs to
        // the local player only.
        if (player->IsLocal()) gUIPersonalShop.SetSelling(0);
        return true;
    }
    case MSG_C_D_ITEM_SHOP_ITEM:
        DebugPrint("MSG_C_D_ITEM_SHOP_ITEM\n");
        return true;
    case MSG_C_D_ITEM_OPEN_SHOP: {
        DebugPrint("MSG_C_D_ITEM_OPEN_SHOP\n");
        // Anything but 0 is a refusal, and the payload is then not decoded.
        if (dwParam != 0) {
            DebugPrint("MsgPersonalShop::OpenShop error\n");
            return true;
        }
        PacketReader reader(pchData, pchData ? ulLen : 0);
        auto info = std::make_unique<PersonalShopInfo>();
        // Decoding is finished before the panel is touched, so a stall that does not decode leaves
        // the rows shown before.
        if (!pchData || ReadPersonalShopInfo(reader, *info) < 0) {
            WarnPayloadDropped("MsgPersonalShop::OnPersonalShopMsg", msgId, ulLen,
                               "the stall does not decode or holds more than 5 pets or 12 items");
            return true;
        }
        FillShopWindow(*info);
        return true;
    }
    case MSG_C_D_ITEM_CLOSE_SHOP:
        DebugPrint("MSG_C_D_ITEM_CLOSE_SHOP\n");
        gUIPersonalSale.Hide();
        return true;
    case MSG_C_D_ITEM_SHOP_UPDATE_ITEM:
        DebugPrint("MSG_C_D_ITEM_SHOP_UPDATE_ITEM\n");
        if (!CheckPayloadMinimum("MsgPersonalShop::OnPersonalShopMsg", msgId, pchData, ulLen, 4)) return true;
        OnSold(dwParam, PayloadInt(pchData));
        return true;
    case MSG_C_D_ITEM_SHOP_UPDATE_PET:
        DebugPrint("MSG_C_D_ITEM_SHOP_UPDATE_PET\n");
        // This message has no amount that is read; a pet is passed on as one sold.
        OnSold(dwParam, 1);
        return true;
    case MSG_C_D_ITEM_SHOP_UPDATE_NAME: {
        DebugPrint("MSG_C_D_ITEM_SHOP_UPDATE_NAME\n");
        CPlayer* player = FindPlayer(dwParam, hold);
        if (!player) return true;
        const CEGUI::String name = StallName(pchData, ulLen);
        // The old name leaves part window 1 before the new one is put there.
        player->RemovePartWindow(1);
        player->SetPartWindow(name, 1, true);
        DebugPrint("player %d renames the stall '%s'\n", int(dwParam), name.c_str());
        return true;
    }
    case MSG_C_D_ITEM_SHOP_SHOW: {
        DebugPrint("MSG_C_D_ITEM_SHOP_SHOW\n");
        // Unlike a rename, showing a sign needs a payload; an empty name is reached only through a
        // payload without text.
        if (!pchData) {
            WarnPayloadDropped("MsgPersonalShop::OnPersonalShopMsg", msgId, ulLen, "no stall name (pchData)");
            return true;
        }
        CPlayer* player = FindPlayer(dwParam, hold);
        if (!player) return true;
        const CEGUI::String name = StallName(pchData, ulLen);
        REPORTED_STEP(player->SetStallSignShown(true, name));
        DebugPrint("player %d shows the stall '%s'\n", int(dwParam), name.c_str());
        return true;
    }
    default:
        return true;
    }
}

} // namespace MsgPersonalShop
