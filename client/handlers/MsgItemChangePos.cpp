#include "handlers/MsgItemChangePos.h"

#include "handlers/MsgLogin.h"
#include "handlers/PayloadCheck.h"
#include "handlers/ServerTip.h"
#include "core/DebugLog.h"
#include "gameui/GameUIWnd.h"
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

namespace {

// The equipment words of a player record: 20 int32 from byte 52, for the positions 0..7, 17, 18, 19, 8..16.
int32_t EquipWordOffset(int32_t position) {
    const int32_t order = position < 8 ? position : position >= 17 ? 8 + position - 17 : 11 + position - 8;
    return 52 + 4 * order;
}

} // namespace

bool OnItemUse(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam >= 1 && dwParam <= 16) ShowServerTip(1000201 + dwParam, nullptr, 0);
    return true;
}

bool OnItemInnerChangeEquip(uint32_t msgId, int32_t dwParam, const char*, int32_t) {
    if (msgId == 0x140011) DebugPrint("MSG_ITEM_INNER_CHANGE_EQUIP\n");
    const PendingMove& pending = ItemExchange::Pending();
    if (static_cast<uint32_t>(pending.request) != msgId) {
        // No move of this kind is waiting: the answer must not act on another one.
        DebugPrint("warning: move answer 0x%x without its request (pending 0x%x) dropped\n", msgId,
                   static_cast<uint32_t>(pending.request));
        return false;
    }
    if (dwParam != 0) {
        ItemExchange::SwapPendingSlots();
        return true;
    }
    ItemExchange::ApplyPendingMove();
    ItemExchange::OnMoveAnswered();
    return true;
}

bool OnConvenientShop(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 8) return true;
    if (!gpGameUIWnd) return true;
    gpGameUIWnd->HideNpcQuestDialog();
    gpGameUIWnd->OpenNpcFunctionList(pchData, ulLen / 8, msgId == 0x140302 ? -1 : -2);
    return true;
}

bool OnItemChangePos(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The world's globals exist while a scene runs; before it the change has nowhere to go.
    if (!pNet || !pGameCtrl || !pSceneCtrl || !pObjectMgr) return false;
    if (dwParam != 0 || !pchData || ulLen <= 0) return true;
    if (!CheckPayloadMinimum("MsgItemChangePos::OnItemChangePos", msgId, pchData, ulLen, 12)) return false;
    const int32_t playerId = PayloadInt(pchData);
    const int32_t position = PayloadInt(pchData + 4);
    const auto item = static_cast<uint32_t>(PayloadInt(pchData + 8));
    uint32_t word = item >> 16;
    if (item & 0xFF) {
        if (!CheckPayloadMinimum("MsgItemChangePos::OnItemChangePos", msgId, pchData, ulLen, 16)) return false;
        word |= ((static_cast<uint32_t>(PayloadInt(pchData + 12)) >> 2) & 63) << 16;
    }
    sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(playerId, false);
    if (!record) return false;
    if (position >= 0 && position <= 19)
        std::memcpy(reinterpret_cast<uint8_t*>(record) + EquipWordOffset(position), &word, 4);
    char key[32];
    std::weak_ptr<CBaseObject> weak;
    pObjectMgr->GetObject(CObjectManager::MakeRoleKey(playerId, key), weak);
    auto player = std::dynamic_pointer_cast<CPlayer>(weak.lock());
    // A transformed player shows another model: the record waits for the transformation to end.
    if (!player || player->GetKind() != 5 || player->IsTransformed() || !player->GetTransformSpec().empty()) return false;
    player->SetAllParts(record);
    return true;
}

// ---- end of the move block
bool OnTradeMsg(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgItemChangePos

bool ReadRoleItemInfoFromBuffer(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen <= 0) return true;
    const DWORD start = GetTickCount();
    PacketReader reader(pchData, ulLen, 0);
    auto info = std::make_unique<RoleItemInfo>();
    int32_t readLen = ReadRoleItemInfo(reader, *info);
    if (readLen != ulLen) {
        WarnPayloadDropped("ReadRoleItemInfoFromBuffer", msgId, ulLen, "does not decode to its length");
        return false;
    }
    if (info->tradeNum != 0) {
        WarnPayloadDropped("ReadRoleItemInfoFromBuffer", msgId, ulLen, "trade items at login");
        return false;
    }
    DebugPrint2("ReadRoleItemInfoFromBuffer use time %d\n", int(GetTickCount() - start));
    gItemSlotManager.SetContainerCapacities(info->bagCapacity, 0, info->storageCapacity);
    MsgLogin::SaveItem(FST_BAG, info->bagNum, info->bag);
    MsgLogin::SaveItem(FST_EQUIP, info->equipNum, info->equip);
    MsgLogin::SaveItem(FST_STOR_, info->storageNum, info->storage);
    if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterWindow();
    return true;
}
