// Equipment processing: sockets, enhancement, gems, making, blending.
#pragma once

#include <cstdint>

class Item;

namespace MsgEquipJG {

bool OnItemAddStiletto(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemAddStrengthen(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemAddBeset(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemMakeEquip(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemMakeEquipLevelUp(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemMakeEquipFine(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemBlend(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemRelove(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemStrengthOk(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemBlendMoney(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemBlendEffect(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// 0x140016: the item at a global slot number takes its new instance record (112 bytes at least).
void OnItemUpdate(const char* pchData, int32_t ulLen);
// 0x180006: the profession records {type, experience, level} of the player; the dismantling panel takes its own.
void OnRecipeMakeEquipLevelUp(int32_t ulLen, const char* pchData);
// Before and after the item exchange copies an icon into a processing slot: an icon window left at an offset it
// should not have is put back at the slot's corner.
void PlaceJiaGongIcon(Item* item);

} // namespace MsgEquipJG
