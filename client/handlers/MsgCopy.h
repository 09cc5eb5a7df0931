// Dungeons.
#pragma once

#include <cstdint>

namespace MsgCopy {

// Takes the server's dungeon messages and hands their values to the result panel or the timer
// panel. Handlers for the result panel always return true; those for the timer panel return false
// when the payload cannot be used.
bool OnWarCopyPrize(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyTimerLimit(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyStartTime(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyMonsterNum(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyKillNum(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyStarTime(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarCopyReenterTimeSetting(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgCopy
