#include "handlers/MsgItemChangePos.h"

#include "handlers/MsgLogin.h"
#include "handlers/PayloadCheck.h"
#include "core/DebugLog.h"
#include "gameui/GameUIWnd.h"
#include "items/ItemSlotManager.h"
#include "net/PacketReader.h"

#include "platform/win32/Windows.h"

#include <memory>

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgItemChangePos {

bool OnItemChangePos(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemUse(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemInnerChangeEquip(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnConvenientShop(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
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
