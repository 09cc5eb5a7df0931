// Quest messages: item notices, NPC macros, task variables, macro notices, the macro close request.
#pragma once

#include <cstdint>

namespace MsgQuest {

void OnItemNotifyGet(int32_t count, const char* pchData);
void OnNotifyLose(int32_t count, const char* pchData);
void OnItemSelect(int32_t dwParam);
void OnPlayerMacroNpc(int32_t first, int32_t second, const char* rest);
void OnMacroOverMacro(int32_t dwParam);
void OnTaskVarUpdate(const char* pchData, int32_t ulLen);
void OnMacroNotice(int32_t second, int32_t first);
void SendMacroClose();

} // namespace MsgQuest
