// Drops a team may take or roll for, the rolls and the winner: the pick-up windows and the team's chat lines.
#pragma once

#include <cstdint>

namespace MsgItemPick {

// 0x2001d, 0x2001e, 0x20021 and 0x140023.
bool OnItemPickMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// 0x2001d: a drop for the team shows in a free assignment window.
bool OnDropAppear(const char* pchData, int32_t ulLen);
// 0x2001e: a drop the local player may roll for shows in a free roll window.
bool OnDropRollOffer(const char* pchData, int32_t ulLen);
// 0x20021: the team's rolls (at most 100 each) and the last distribution's winner, to the chat.
bool OnSquadPickList(int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgItemPick
