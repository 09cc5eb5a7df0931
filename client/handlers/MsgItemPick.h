// Drops and picking them up.
#pragma once

#include <cstdint>

namespace MsgItemPick {

bool OnItemPickMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgItemPick
