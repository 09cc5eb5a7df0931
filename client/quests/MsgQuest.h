// Quest messages: item notices, NPC macros, task variables, macro notices, the macro close request.
#pragma once

#include <cstdint>

class CBaseObject;

namespace MsgQuest {

void OnItemNotifyGet(int32_t count, const char* pchData);
void OnNotifyLose(int32_t count, const char* pchData);
void OnItemSelect(int32_t dwParam);
void OnPlayerMacroNpc(int32_t first, int32_t second, const char* rest);
void OnMacroOverMacro(int32_t dwParam);
void OnTaskVarUpdate(const char* pchData, int32_t ulLen);
void OnMacroNotice(int32_t second, int32_t first);
void SendMacroClose();
// Asks to talk to the NPC (0x150002 with its id, locked 3 s) unless the quest window is missing, the NPC has no id
// or a talk request or close is still unanswered; the quest window keeps the NPC's id.
bool RequestNpcMacro(CBaseObject* npc);

} // namespace MsgQuest
