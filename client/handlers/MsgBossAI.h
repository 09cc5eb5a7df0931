// Scripted bosses: a speech (a notice and a voice), a change of the boss's state (its motion) and a forced move of a
// player to a walk-grid cell.
#pragma once

#include <cstdint>

namespace MsgBossAI {

// 0x2001b, 0x2001c and 0x12001b; always true.
bool OnBossMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

bool OnBossTalk(const char* pchData, int32_t ulLen);
bool OnBossState(int32_t npcId, const char* pchData, int32_t ulLen);
bool OnBossActionAt(int32_t playerId, const char* pchData, int32_t ulLen);

} // namespace MsgBossAI
