// Login, role and own-character messages (families 0x04, 0x10, 0x11, 0x13 and the own fight record).
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}
struct ItemBlock;
struct ItemEntry;
struct ItemVariable;

namespace MsgLogin {

bool OnLoginReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnLoginNotice(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSystemNotice(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerExtData(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerBaseData(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnInitParam(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnEnterScene(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSceneParam(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnNetTimerInit(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnInitPlayerAttriList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWorldList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnRoleList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSelectRoleFail(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnCreateRoleReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnRoleMsg11000f(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnRoleMsg110014(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnInitSettings(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnBagSort(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerFightUnitData(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// Fills an item instance's defaults from item.dc: the default time limit (when not -1) and the always-bound bit.
bool ApplyItemBaseData(int32_t itemId, ItemVariable* variable);
// Creates the items of 112-byte records in container kind, each at its record's slot; empty records (packed word 0)
// and records of a slot the container lacks (a warning) make nothing. True.
bool SaveItem(int32_t kind, int32_t count, const ItemEntry* records);
// The item block of a 112-byte record: its own instance record, or one from the item's base data.
ItemBlock ItemBlockOf(const ItemEntry& entry);

void OnInitServerValue(int32_t value);
// The server value the web-link buttons put in place of "{2}" in their link texts.
int32_t GetServerValue();
// The rename dialog's answer: OK sends the typed name for the selected role, then asks again to enter the game.
void OnRenameConfirm(int32_t answer, CEGUI::Window* dialog, void* userData);

} // namespace MsgLogin
