// Item moves, use, equipment changes, the convenient shop, trade and the login item list.
#pragma once

#include <cstdint>

namespace MsgItemChangePos {

bool OnItemChangePos(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemUse(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemInnerChangeEquip(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnConvenientShop(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnTradeMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgItemChangePos

// The player's items at login (0x140004): decodes RoleItemInfo; a payload that does not decode to exactly its length,
// or that carries trade items, is dropped with a warning.
bool ReadRoleItemInfoFromBuffer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
