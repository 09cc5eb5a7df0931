/*
 * Applies the server's answers about items: use and moves, other players' equipment, shops, the
 * trade window and the item list at login. A move made by the player waits in
 * ItemExchange::Pending until the answer with the same message id applies it or takes the refusal
 * path. Trade messages go through OnTradeMsg, which first ends a waiting pet move, then needs the
 * trade window, and then hands the payload to one step. The login list is decoded completely
 * before any slot is touched.
 */
#include "handlers/MsgItemChangePos.h"

#include "handlers/MsgLogin.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/GameDefs.h"
#include "gameui/GameUIWnd.h"
#include "gameui/TradeMoney.h"
#include "gameui/TradeWnd.h"
#include "gameui/UINoticeBoard.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "ui/UIConstants.h"
#include "core/Utility.h"
#include "items/ItemExchange.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "platform/win32/Windows.h"

#include <cstring>
#include <memory>

namespace MsgItemChangePos {

// ---- Item use and move answers, other players' equipment, the convenient shops

bool OnItemUse(uint32_t, int32_t dwParam, const char*, int32_t) {
    // Results 1 to 16 select the texts 1000202 to 1000217, so 3 shows 1000204. Other values, 0
    // included, show nothing.
    if (dwParam >= 1 && dwParam <= 16) ShowServerTip(1000201 + dwParam, nullptr, 0);
    return true;
}

// Answers moves of several kinds: msgId has to equal the request that is still waiting. A dwParam
// other than 0 is a refusal and takes the swap path; 0 carries the move out.
bool OnItemInnerChangeEquip(uint32_t msgId, int32_t dwParam, const char*, int32_t) {
    if (msgId == 0x140011) DebugPrint("MSG_ITEM_INNER_CHANGE_EQUIP\n");
    const PendingMove& pending = ItemExchange::Pending();
    if (static_cast<uint32_t>(pending.request) != msgId) {
        // No move of this kind is waiting: the answer must not act on another one.
        NetLogDropWarning("warning: move answer 0x%x without its request (pending 0x%x) dropped\n", msgId,
                          static_cast<uint32_t>(pending.request));
        return false;
    }
    if (dwParam != 0) {
        ItemExchange::SwapPendingSlots();
        return true;
    }
    // The move is applied while it is still the pending one; only then is the wait ended, which
    // lets other moves go on.
    ItemExchange::ApplyPendingMove();
    ItemExchange::OnMoveAnswered();
    return true;
}

bool OnConvenientShop(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 8) return true;
    if (!gpGameUIWnd) return true;
    gpGameUIWnd->HideNpcQuestDialog();
    // Each entry takes 8 bytes, so 20 bytes open a list of two. The -1 or -2 tells the list which
    // message opened it.
    gpGameUIWnd->OpenNpcFunctionList(pchData, ulLen / 8, msgId == 0x140302 ? -1 : -2);
    return true;
}

// Changes one piece of equipment in a player's stored record and then rebuilds the shown model
// from that record. The payload holds player id, position and a packed item, plus a fourth integer
// for some items.
bool OnItemChangePos(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The world's globals exist while a scene runs; before it the change has nowhere to go.
    if (!pNet || !pGameCtrl || !pSceneCtrl || !pObjectMgr) return false;
    if (dwParam != 0 || !pchData || ulLen <= 0) return true;
    if (!CheckPayloadMinimum("MsgItemChangePos::OnItemChangePos", msgId, pchData, ulLen, 12)) return false;
    const int32_t playerId = PayloadInt(pchData);
    const int32_t position = PayloadInt(pchData + 4);
    const auto item = static_cast<uint32_t>(PayloadInt(pchData + 8));
    // The upper half of the packed item becomes the lower half of the equipment word. With item
    // 0x12340001 and a fourth integer of 0x14, the word is 0x1234, then 0x14 >> 2 gives 5, and the
    // result is 0x00051234.
    uint32_t word = item >> 16;
    // A low byte other than 0 says that the fourth integer follows, so the required length grows
    // from 12 to 16 before it is read.
    if (item & 0xFF) {
        if (!CheckPayloadMinimum("MsgItemChangePos::OnItemChangePos", msgId, pchData, ulLen, 16)) return false;
        word |= ((static_cast<uint32_t>(PayloadInt(pchData + 12)) >> 2) & 63) << 16;
    }
    sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(playerId, false);
    if (!record) return false;
    // A negative offset means that this position has no word in the record; the record then stays
    // as it was.
    if (const int32_t offset = EquipWordOffset(position); offset >= 0)
        std::memcpy(reinterpret_cast<uint8_t*>(record) + offset, &word, 4);
    char key[32];
    std::weak_ptr<CBaseObject> weak;
    // The record has been written before this lookup, so the new equipment is kept even when the
    // player has no object in the scene. The weak pointer then locks to null and the handler stops
    // below.
    pObjectMgr->GetObject(CObjectManager::MakeRoleKey(playerId, key), weak);
    auto player = std::dynamic_pointer_cast<CPlayer>(weak.lock());
    // A transformed player shows another model: the record waits for the transformation to end.
    if (!player || player->GetKind() != 5 || player->IsTransformed() || !player->GetTransformSpec().empty())
        return false;
    player->SetAllParts(record);
    return true;
}
} // namespace MsgItemChangePos

// ---- Trade

namespace {

constexpr uint32_t kTradeAnswer = 0x210001;
constexpr uint32_t kTradePartnerConfirm = 0x210002;
constexpr uint32_t kTradeCancelled = 0x210003;
constexpr uint32_t kTradeMoney = 0x210004;
constexpr uint32_t kTradePartnerItem = 0x210005;
constexpr uint32_t kTradeFinished = 0x210006;
constexpr uint32_t kTradePartnerPet = 0x210007;
constexpr uint32_t kTradePetAnswer = 0x160009;
constexpr int32_t kTradeSlotCount = 10;
// The pet information record of the partner's pet: bytes 4..343 of a pet record.
constexpr int32_t kTradePetInfoSize = 340;

// Indices come from the payload and have to pass this test before they address a trade slot: 0 and
// 9 pass, -1 and 10 do not.
bool IsTradeIndex(int32_t index) {
    return index >= 0 && index < kTradeSlotCount;
}

const uint8_t* Bytes(const char* pchData) {
    return reinterpret_cast<const uint8_t*>(pchData);
}

// The payload describes the own offer that goes back to the bag. A null payload is passed on with
// length 0, whatever ulLen says.
void EndTrade(const char* pchData, int32_t ulLen, bool returnOwnOffer) {
    ClearTradePartnerSlots();
    CloseTradeWindow();
    if (returnOwnOffer) ReturnTradeItemsToBag(Bytes(pchData), pchData ? ulLen : 0);
}

void ResetMoneyBoxes() {
    ClearTradeMoney2Text();
    SetTradeMoney1Text(0);
}

// The payload is a slot index, a packed item and, for some items, a full item record. The word
// 0x04D20500 means item 1234, count 5, and a low byte of 0, so no record follows.
void OnPartnerItem(uint32_t msgId, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 8) {
        if (pchData) WarnPayloadDropped("MsgItemChangePos::OnTradeMsg", msgId, ulLen, "is shorter than its record");
        return;
    }
    PacketReader reader(pchData, ulLen, 0);
    const int32_t index = reader.ReadI32();
    const uint32_t word = static_cast<uint32_t>(reader.ReadI32());
    if (!IsTradeIndex(index)) return;
    ItemBlock block{};
    block.itemId = static_cast<uint16_t>(word >> 16);
    block.count = static_cast<uint8_t>((word >> 8) & 0xFF);
    if (word & 0xFF) {
        // Checked before the slot is touched: a message that is too short leaves the item shown
        // there in place.
        if (ulLen < 8 + static_cast<int32_t>(sizeof(ItemVariable))) {
            WarnPayloadDropped("MsgItemChangePos::OnTradeMsg", msgId, ulLen, "lacks its item record");
            return;
        }
        std::memcpy(&block.var, pchData + 8, sizeof block.var);
    } else {
        // Without a record of its own the item gets the base values that belong to its id.
        MsgLogin::ApplyItemBaseData(block.itemId, &block.var);
    }
    ItemIconStyle style;
    // The icon shows the partner's item, so the local player must not be able to drag it out of
    // the slot.
    style.draggable = false;
    // The slot is emptied before it is filled, because the partner can replace an item at the same
    // index.
    ItemManager::DestroySlotItem(ItemSlotPos{FST_TRADE_OTHER, index});
    ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_TRADE_OTHER, index});
    // A changed offer unlocks the confirm buttons, as a pet or a money message does.
    UnlockTradeConfirms();
}

} // namespace

namespace MsgItemChangePos {

// The numbers run against expectation: the own button is number 2 and the partner's is number 1.
// Keep this pairing when changing either function.
int LockOwnConfirm(bool locked) {
    SetTradeConfirm2Locked(locked);
    return 0;
}

int LockPartnerConfirm(bool locked) {
    SetTradeConfirm1Locked(locked);
    return 0;
}

// A missing payload or an index outside the slots is passed over as handled; only a payload that
// is too short returns false.
bool OnTradePetAdd(int32_t index, const char* pchData, int32_t ulLen) {
    if (!pchData || !IsTradeIndex(index)) return true;
    if (ulLen < kTradePetInfoSize) {
        WarnPayloadDropped("MsgItemChangePos::OnTradePetAdd", kTradePartnerPet, ulLen, "is shorter than its record");
        return false;
    }
    // The payload lacks the first four bytes of a pet record. They stay zero from the
    // initialisation, and the 340 bytes received fill the rest from offset 4.
    PetRecord record{};
    std::memcpy(reinterpret_cast<char*>(&record) + 4, pchData, kTradePetInfoSize);
    ItemIconStyle style;
    style.draggable = false;
    ItemManager::DestroySlotItem(ItemSlotPos{FST_TRADE_OTHER, index});
    ItemManager::CreatePetItem(record, style, ItemSlotPos{FST_TRADE_OTHER, index}, false);
    UnlockTradeConfirms();
    return true;
}

// dwParam 0 leaves the own offer as it is. Another value names a slot in the payload whose icon is
// taken out again.
bool OnTradeSlotSync(int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == 0) return true;
    if (!pchData || ulLen < 4) {
        WarnPayloadDropped("MsgItemChangePos::OnTradeSlotSync", kTradePetAnswer, ulLen, "has no slot index");
        return false;
    }
    const int32_t index = PacketReader(pchData, ulLen, 0).ReadI32();
    ItemSlot* slot = IsTradeIndex(index) ? gItemSlotManager.GetSlot(FST_TRADE_OWN, index) : nullptr;
    if (slot) slot->ClearIcon();
    return true;
}

bool OnTradeMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The answer about a pet put into the offer ends the wait that holds other moves back, refused or not.
    if (msgId == kTradePetAnswer && static_cast<uint32_t>(ItemExchange::Pending().request) == kTradePetAnswer)
        ItemExchange::OnMoveAnswered();
    // Without the window there are no trade slots: a message of a trade the interface never showed is dropped.
    if (!IsTradeWindowReady()) {
        WarnPayloadDropped("MsgItemChangePos::OnTradeMsg", msgId, ulLen, "arrived without the trade window");
        return true;
    }
    // Each step is guarded on its own: a fault in one is reported with this file, as every trade step is.
    try {
        const bool hasPayload = pchData && ulLen > 0;
        switch (msgId) {
        // A payload means that the request was refused, an empty message that it was accepted. The
        // window is opened only here, after the readiness test above, so that test has to be about
        // the window existing, not about it being visible.
        case kTradeAnswer:
            UnlockTradeConfirms();
            if (hasPayload) {
                gUINoticeBoard.ShowNoticeText(GetErrorText(1000104), ui::kColourWhite);
                DebugPrintUtf8("申请交失败!");
            } else {
                DebugPrintUtf8("申请交易成功!");
                OpenTradeWindow(dwParam);
            }
            break;
        case kTradePartnerConfirm:
            SetTradeConfirm1Locked(dwParam != 0);
            break;
        case kTradeCancelled:
            DebugPrintUtf8("取消交易了\n");
            EndTrade(pchData, ulLen, true);
            ResetMoneyBoxes();
            break;
        case kTradeMoney:
            UnlockTradeConfirms();
            // With a payload the entered text is cleared and an empty money message goes back to
            // the server; without one, dwParam is the amount to show.
            if (hasPayload) {
                ClearTradeMoney2Text();
                if (pNet) pNet->SendMsg(kTradeMoney, 0, nullptr, 0);
            } else {
                SetTradeMoney1Text(dwParam);
            }
            UnlockTradeConfirms();
            break;
        case kTradePartnerItem:
            OnPartnerItem(msgId, pchData, ulLen);
            break;
        case kTradeFinished:
            // A failed trade ends like a cancelled one, with the own offer returned. On success
            // the own offered items are destroyed instead, and the payload supplies the partner's
            // items.
            if (dwParam != 0) {
                DebugPrintUtf8("服务器说,这次交易失败了,客户端调用一下交易取消的函数就行了\n");
                DebugPrintUtf8("取消交易了\n");
                EndTrade(pchData, ulLen, true);
            } else {
                CloseTradeWindow();
                DestroyOwnTradeItems();
                FillPartnerTradeSlots(Bytes(pchData), pchData ? ulLen : 0);
            }
            ResetMoneyBoxes();
            break;
        case kTradePartnerPet:
            // The results of this step and of the slot step below are not passed on; a short
            // payload shows only in the log.
            OnTradePetAdd(dwParam, pchData, ulLen);
            break;
        case kTradePetAnswer:
            OnTradeSlotSync(dwParam, pchData, ulLen);
            break;
        default:
            break;
        }
    }
    CATCH_REPORT()
    return true;
}

} // namespace MsgItemChangePos

// Replaces bag, equipment and storage with the decoded lists. Both checks come before the first
// slot is cleared, so a rejected payload leaves the present items untouched.
bool ReadRoleItemInfoFromBuffer(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen <= 0) return true;
    const DWORD start = GetTickCount();
    PacketReader reader(pchData, ulLen, 0);
    auto info = std::make_unique<RoleItemInfo>();
    int32_t readLen = ReadRoleItemInfo(reader, *info);
    // Catches a list that ends too early as well as one with bytes left over.
    if (readLen != ulLen) {
        WarnPayloadDropped("ReadRoleItemInfoFromBuffer", msgId, ulLen, "does not decode to its length");
        return false;
    }
    if (info->tradeNum != 0) {
        WarnPayloadDropped("ReadRoleItemInfoFromBuffer", msgId, ulLen, "trade items at login");
        return false;
    }
    DebugPrint2("ReadRoleItemInfoFromBuffer use time %d\n", int(GetTickCount() - start));
    // The bag and storage grids are made again for the capacities: the items they showed go first, or they would
    // live on without their icons.
    for (int32_t kind : {int32_t(FST_BAG), int32_t(FST_NONE), int32_t(FST_STOR_)})
        for (int32_t index = 0; index < ItemSlotManager::KindSize(kind); ++index)
            ItemManager::DestroySlotItem({kind, index});
    // Has to stand between the clearing above and the saving below: the old items must be gone
    // before the grids change, and the new slots must be there before items are put into them.
    gItemSlotManager.SetContainerCapacities(info->bagCapacity, 0, info->storageCapacity);
    MsgLogin::SaveItem(FST_BAG, info->bagNum, info->bag);
    MsgLogin::SaveItem(FST_EQUIP, info->equipNum, info->equip);
    MsgLogin::SaveItem(FST_STOR_, info->storageNum, info->storage);
    // Redrawn once after all three lists are stored; the game window may not exist yet.
    if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterWindow();
    return true;
}
