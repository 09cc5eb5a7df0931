// Boss talk, state and actions.
#pragma once

#include <cstdint>

namespace MsgBossAI {

bool OnBossMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgBossAI
