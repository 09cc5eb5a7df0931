// Item moves, use, equipment changes, the convenient shop, trade and the login item list.
#pragma once

#include <cstdint>

namespace MsgItemChangePos {

bool OnItemChangePos(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemUse(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemInnerChangeEquip(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnConvenientShop(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// The trade conversation: 0x210001..0x210007 and the answer 0x160009 to a pet put into the own offer.
bool OnTradeMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnTradePetAdd(int32_t index, const char* pchData, int32_t ulLen);
bool OnTradeSlotSync(int32_t dwParam, const char* pchData, int32_t ulLen);
// The own ("BTN/JoY/QD2") and the partner's ("BTN/JoY/QD1") confirm button disabled while the flag is set; 0.
int LockOwnConfirm(bool locked);
int LockPartnerConfirm(bool locked);

} // namespace MsgItemChangePos

// The player's items at login (0x140004): decodes RoleItemInfo; a payload that does not decode to exactly its length,
// or that carries trade items, is dropped with a warning.
bool ReadRoleItemInfoFromBuffer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
