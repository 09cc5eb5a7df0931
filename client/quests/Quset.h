// Quest data messages: the task list, fulfilment, completion, NPC quest states.
#pragma once

#include <cstdint>

namespace Quset {

void OnInitTaskList(int32_t count, const char* pchData);
void OnMacroFulfillReturn(int32_t value);
void OnMacroComplete(int32_t value, bool complete);
void OnTaskDelete(int32_t value);
void OnNpcQuestState(int32_t dwParam, const char* pchData);

} // namespace Quset
