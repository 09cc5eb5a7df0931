#include "quests/Quset.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace Quset {

void OnInitTaskList(int32_t, const char*) {}
void OnMacroFulfillReturn(int32_t) {}
void OnMacroComplete(int32_t, bool) {}
void OnTaskDelete(int32_t) {}
void OnNpcQuestState(int32_t, const char*) {}

} // namespace Quset
